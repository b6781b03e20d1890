
float4x4 WorldViewProjection;
float4 Place(float4 p : POSITION) : POSITION { return mul(p, WorldViewProjection); }
float4 Red() : COLOR { return float4(1, 0, 0, 1); }
technique Plain { pass { VertexShader = compile vs_2_0 Place(); PixelShader = compile ps_2_0 Red(); } }
