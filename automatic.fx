float4x4 world; float4x4 W2 : WORLD; float4x4 World;
float4x4 WV : WorldView; float4x4 WVP : WORLDVIEWPROJECTION;
float4x4 WorldViewProjection; float4x4 worldInverseTranspose;
float4x4 P : PROJECTION; float4x4 ViewInverse;

float4 Position(float4 p : POSITION) : POSITION { return p; }
float4 White() : COLOR { return 1; }
technique Plain { pass { VertexShader = compile vs_2_0 Position(); PixelShader = compile ps_2_0 White(); } }
