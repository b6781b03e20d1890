// Tone mapping: the picture scaled by Exposure, then compressed by the extended Reinhard curve
// c · (1 + c / White²) / (1 + c), so bright values roll off smoothly instead of clipping and a
// value of White maps to exactly 1.  One technique, ToneMap: Image → the target, one
// full-screen pass drawn with renderOverlayForVertexShader.
// Set TargetSize to the size of what is drawn into, in pixels.
texture Image;
float2 TargetSize = float2(800, 600);
float Exposure = 1.0;   // scale applied before the curve: above 1 brightens
float White = 2.0;      // the exposed value that becomes full white (> 0)

sampler2D ImageSampler = sampler_state {
  Texture = <Image>;
  MinFilter = Linear;
  MagFilter = Linear;
  MipFilter = None;
  AddressU = Clamp;
  AddressV = Clamp;
};

struct VOut {
  float4 pos : POSITION;
  float2 uv : TEXCOORD0;
};

// Corners already in clip space; the half-pixel shift makes each pixel read its own texel.
VOut FullScreen(float4 p : POSITION, float2 uv : TEXCOORD0) {
  VOut o;
  o.pos = p;
  o.uv = uv + 0.5 / TargetSize;
  return o;
}

float4 ToneMap(float2 uv : TEXCOORD0) : COLOR0 {
  float3 c = tex2D(ImageSampler, uv).rgb * Exposure;
  float3 mapped = c * (1.0 + c / (White * White)) / (1.0 + c);
  return float4(saturate(mapped), 1.0);
}

technique ToneMap {
  pass Only {
    VertexShader = compile vs_3_0 FullScreen();
    PixelShader = compile ps_3_0 ToneMap();
    AlphaBlendEnable = FALSE;
    ZEnable = FALSE;
  }
}
