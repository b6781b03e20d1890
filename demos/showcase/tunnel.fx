// A tunnel drawn entirely by the pixel shader: every pixel works out where it looks into a
// striped tube whose walls run from the showcase's night violet to its amber, with teal seams.
// `Glow` lights the far end; `Kick` flashes the walls. Draw it on a quad whose corners are
// already in clip space.
float Time;
float Kick;
float Glow;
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
  float3 violet = float3(0.2, 0.08, 0.28);
  float3 amber = float3(1.0, 0.6, 0.2);
  float3 teal = float3(0.2, 0.75, 0.85);
  float3 wall = lerp(violet, amber, stripes * stripes);
  float seam = pow(saturate(1.0 - abs(sin(angle * 3.0)) * 8.0), 2.0);
  float3 colour = (wall + teal * seam * 0.6) * saturate(r * 1.4) * (0.6 + 0.6 * Kick);
  float core = Glow * saturate(1.0 - r * 3.0);
  return float4(colour + amber * core, 1.0);
}

technique ShaderArt {
  pass Only {
    VertexShader = compile vs_2_0 PassThrough();
    PixelShader = compile ps_2_0 Tunnel();
    AlphaBlendEnable = FALSE;
    ZEnable = FALSE;
  }
}
