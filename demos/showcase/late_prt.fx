// The ruins of the calm part: PRT lighting (each vertex's cluster mean response to the lights
// plus its 24 PCA weights times the PCA vectors' responses, as the player lays them out in
// `aPRTConstants`), sinking with distance into the dusk drawn behind them: the far stone takes
// the colour of `Sky` (the shared "showcase sky") at its own height on the screen, so the far
// side of the ring melts into the night and violet above the horizon instead of ending in a wall.
#define NUM_PCA_FLOAT4 6

float4 aPRTConstants[19];
float4x4 g_mWorldViewProjection;
float4 MaterialDiffuseColor;
texture Sky;
float HazeNear = 3.5;
float HazeFar = 9.0;

sampler2D SkySampler = sampler_state {
  Texture = <Sky>;
  MinFilter = Linear;
  MagFilter = Linear;
  MipFilter = None;
  AddressU = Clamp;
  AddressV = Clamp;
};

struct VOut {
  float4 pos : POSITION;
  float4 diffuse : COLOR0;
  // The clip position's y and w and the haze: y / w, divided per pixel, is the pixel's height.
  float3 depth : TEXCOORD0;
};

VOut HazedPrtVertex(float4 position : POSITION, float cluster : BLENDWEIGHT0,
                    float4 w0 : BLENDWEIGHT1, float4 w1 : BLENDWEIGHT2, float4 w2 : BLENDWEIGHT3,
                    float4 w3 : BLENDWEIGHT4, float4 w4 : BLENDWEIGHT5, float4 w5 : BLENDWEIGHT6) {
  float4 weights[NUM_PCA_FLOAT4] = {w0, w1, w2, w3, w4, w5};
  int base = int(cluster + 0.5);
  float4 radiance = aPRTConstants[base];
  for (int j = 0; j < NUM_PCA_FLOAT4; j++) {
    radiance.r += dot(weights[j], aPRTConstants[base + 1 + j]);
    radiance.g += dot(weights[j], aPRTConstants[base + 1 + NUM_PCA_FLOAT4 + j]);
    radiance.b += dot(weights[j], aPRTConstants[base + 1 + 2 * NUM_PCA_FLOAT4 + j]);
  }
  VOut o;
  o.pos = mul(position, g_mWorldViewProjection);
  o.diffuse = float4(radiance.rgb, 1) * MaterialDiffuseColor;
  o.depth = float3(o.pos.y, o.pos.w, saturate((o.pos.w - HazeNear) / (HazeFar - HazeNear)));
  return o;
}

float4 Hazed(float4 diffuse : COLOR0, float3 depth : TEXCOORD0) : COLOR0 {
  // The sky texture's v runs from 0 at the top of the screen to 1 at the bottom.
  float4 sky = tex2D(SkySampler, float2(0.5, 0.5 - 0.5 * depth.x / depth.y));
  return lerp(float4(diffuse.rgb, 1), float4(sky.rgb, 1), depth.z);
}

technique RenderWithPRTColorLightsNoAlbedo {
  pass P0 {
    VertexShader = compile vs_2_0 HazedPrtVertex();
    PixelShader = compile ps_2_0 Hazed();
  }
}
