// A tunnel drawn entirely by the pixel shader: every pixel works out where it looks into a
// striped, colour-cycling tube. Draw it on a quad whose corners are already in clip space.
float Time;
float Kick;
float Aspect = 1.3333;

struct VOut {
  float4 pos : POSITION;
  float2 uv : TEXCOORD0;
};

VOut PassThrough(float4 p : POSITION, float2 uv : TEXCOORD0) {
  VOut o;
  o.pos = p;
  o.uv = uv;
  return o;
}

float4 Tunnel(float2 uv : TEXCOORD0) : COLOR0 {
  float2 p = (uv - 0.5) * float2(2.0 * Aspect, 2.0);
  float r = max(length(p), 0.001);
  float angle = atan2(p.y, p.x) + Time * 0.3;
  float depth = 0.4 / r + Time * 0.8;
  float stripes = 0.5 + 0.5 * sin(depth * 10.0) * sin(angle * 6.0 + depth * 2.0);
  float3 hue = 0.5 + 0.5 * cos(float3(0.0, 2.1, 4.2) + depth * 0.7 + Time * 0.5);
  float3 colour = hue * stripes * saturate(r * 1.4) + Kick * 0.35 * hue;
  return float4(colour, 1.0);
}

technique ShaderArt {
  pass Only {
    VertexShader = compile vs_2_0 PassThrough();
    PixelShader = compile ps_2_0 Tunnel();
    AlphaBlendEnable = FALSE;
    ZEnable = FALSE;
  }
}
