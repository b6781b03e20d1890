float Fade;

float4 Position(float4 p : POSITION) : POSITION { return p; }
float4 White() : COLOR { return 1; }
technique Plain { pass { VertexShader = compile vs_2_0 Position(); PixelShader = compile ps_2_0 White(); } }
