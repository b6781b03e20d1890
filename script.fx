
float4 Rows[3]; float Fade; int Count; float4 Tint; float3 Dir; float4x4 M; float Values[3];
texture Image; texture Cube; texture Volume;
float4 P(float4 p : POSITION) : POSITION { return p; }
float4 C() : COLOR { return Tint * Fade + Rows[0] + Dir.x + M[0][0] + Values[1] + Count; }
technique Plain { pass { VertexShader = compile vs_2_0 P(); PixelShader = compile ps_2_0 C(); } }
