// PRT lighting: each vertex's exit radiance is its cluster's mean response to the current
// lights plus its 24 PCA weights times the PCA vectors' responses.  The player fills
// `aPRTConstants` before each draw (per cluster 19 float4: the mean's red, green and blue
// responses and a zero, then 6 float4 of red, 6 of green and 6 of blue PCA responses), and
// `g_mWorldViewProjection` and `MaterialDiffuseColor`.  The mesh carries, per vertex,
// BLENDWEIGHT0 = the float4 offset of its cluster's constants and BLENDWEIGHT1..6 = its
// weights.  Technique RenderWithPRTColorLights multiplies by `AlbedoTexture`;
// RenderWithPRTColorLightsNoAlbedo does not.
#define NUM_PCA_FLOAT4 6

// One cluster: 1 + 3 * NUM_PCA_FLOAT4 float4.
float4 aPRTConstants[19];
float4x4 g_mWorldViewProjection;
float4 MaterialDiffuseColor;
texture AlbedoTexture;

sampler2D AlbedoSampler = sampler_state {
  Texture = <AlbedoTexture>;
  MinFilter = Linear;
  MagFilter = Linear;
  MipFilter = Linear;
};

struct VOut {
  float4 pos : POSITION;
  float4 diffuse : COLOR0;
  float2 uv : TEXCOORD0;
};

VOut PrtVertex(float4 position : POSITION, float3 normal : NORMAL, float2 uv : TEXCOORD0,
               float cluster : BLENDWEIGHT0, float4 w0 : BLENDWEIGHT1, float4 w1 : BLENDWEIGHT2,
               float4 w2 : BLENDWEIGHT3, float4 w3 : BLENDWEIGHT4, float4 w4 : BLENDWEIGHT5,
               float4 w5 : BLENDWEIGHT6) {
  float4 weights[NUM_PCA_FLOAT4] = {w0, w1, w2, w3, w4, w5};
  int base = int(cluster + 0.5);
  float4 red = 0, green = 0, blue = 0;
  for (int j = 0; j < NUM_PCA_FLOAT4; j++) {
    red += weights[j] * aPRTConstants[base + 1 + j];
    green += weights[j] * aPRTConstants[base + 1 + NUM_PCA_FLOAT4 + j];
    blue += weights[j] * aPRTConstants[base + 1 + 2 * NUM_PCA_FLOAT4 + j];
  }
  float4 radiance = aPRTConstants[base];
  radiance.r += dot(red, 1);
  radiance.g += dot(green, 1);
  radiance.b += dot(blue, 1);
  VOut o;
  o.pos = mul(position, g_mWorldViewProjection);
  o.diffuse = float4(radiance.rgb, 1) * MaterialDiffuseColor;
  o.uv = uv;
  return o;
}

float4 LitOnly(float4 diffuse : COLOR0) : COLOR0 { return diffuse; }

float4 LitTextured(float4 diffuse : COLOR0, float2 uv : TEXCOORD0) : COLOR0 {
  return diffuse * tex2D(AlbedoSampler, uv);
}

technique RenderWithPRTColorLights {
  pass P0 {
    VertexShader = compile vs_2_0 PrtVertex();
    PixelShader = compile ps_2_0 LitTextured();
  }
}

technique RenderWithPRTColorLightsNoAlbedo {
  pass P0 {
    VertexShader = compile vs_2_0 PrtVertex();
    PixelShader = compile ps_2_0 LitOnly();
  }
}
