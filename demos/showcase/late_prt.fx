// The ruins of the calm part: PRT lighting (each vertex's cluster mean response to the lights
// plus its 24 PCA weights times the PCA vectors' responses, as the player lays them out in
// `aPRTConstants`), sinking into the deep blue of the backdrop with distance so that the far
// side of the ring reads as water rather than a wall.
#define NUM_PCA_FLOAT4 6

float4 aPRTConstants[19];
float4x4 g_mWorldViewProjection;
float4 MaterialDiffuseColor;
float4 Haze = float4(0.02, 0.06, 0.12, 1);
float HazeNear = 3.5;
float HazeFar = 9.0;

struct VOut {
  float4 pos : POSITION;
  float4 diffuse : COLOR0;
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
  float haze = saturate((o.pos.w - HazeNear) / (HazeFar - HazeNear));
  o.diffuse = lerp(float4(radiance.rgb, 1) * MaterialDiffuseColor, Haze, haze);
  return o;
}

float4 Lit(float4 diffuse : COLOR0) : COLOR0 { return diffuse; }

technique RenderWithPRTColorLightsNoAlbedo {
  pass P0 {
    VertexShader = compile vs_2_0 HazedPrtVertex();
    PixelShader = compile ps_2_0 Lit();
  }
}
