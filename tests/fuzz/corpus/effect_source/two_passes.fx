float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float Fade <string UIName = "fade"; float UIMin = 0;> = 1.0;
float4 Tint = float4(1, 0.5, -0.25, 1);
texture Tex0 : DIFFUSEMAP;
sampler2D Samp0 = sampler_state { Texture = <Tex0>; MinFilter = Linear; AddressU = Clamp; };
struct VOut { float4 pos : POSITION; float2 uv : TEXCOORD0; };
VOut VS(float4 p : POSITION, float2 uv : TEXCOORD0) { VOut o; o.pos = mul(p, WorldViewProj); o.uv = uv; return o; }
float4 PS(float2 uv : TEXCOORD0, uniform float boost) : COLOR0 { return tex2D(Samp0, uv) * Fade * boost; }
technique Main <string Author = "us";> {
  pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(2.0);
            AlphaBlendEnable = TRUE; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; CullMode = CCW; }
  pass P1 { VertexShader = NULL; PixelShader = NULL; Texture[0] = <Tex0>;
            ColorOp[0] = Modulate; ColorArg1[0] = Texture | AlphaReplicate; AlphaRef = (Fade * 255);
            ColorWriteEnable = RED | GREEN | BLUE; }
}
