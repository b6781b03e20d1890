#define SCALE 2
static const float k = 1;
matrix<float, 4, 3> Bones[2] : BONES;
vector<float, 3> Dir = {0, -1, 0};
VertexShader vs = compile vs_1_1 VS(1, -2.5f, true);
technique Fallback { pass { VertexShader = (vs); PixelShader = NULL; FVF = 0x102;
  WorldTransform[1] = (Bones); ColorArg1[1] = Texture | Complement; FogStart = 1e-3;
  AddressU[2] = Mirror_Once; BorderColor[0] = float4(1, 0, 0, 1); } }
technique11 Modern { pass { SetPixelShader(NULL); } }
