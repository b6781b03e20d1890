// Film grain: every pixel moved up or down by its own pseudo-random amount, different for each
// Seed.  Change Seed every frame (the scene time will do) for moving grain, keep it for still
// grain.  The grain is strongest in the mid-tones, as on film.  One technique, FilmGrain:
// Image → the target, one full-screen pass drawn with renderOverlayForVertexShader.
// Set TargetSize to the size of what is drawn into, in pixels.
texture Image;
float2 TargetSize = float2(800, 600);
float Amount = 0.08;   // the largest change of a channel, 0-1
float Seed = 0.0;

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

// A value in [0, 1) that looks random from pixel to pixel and seed to seed.
float Hash(float2 pixel) {
  float3 p = frac(float3(pixel.x, pixel.y, Seed) * float3(0.1031, 0.1030, 0.0973));
  p += dot(p, p.yzx + 33.33);
  return frac((p.x + p.y) * p.z);
}

float4 FilmGrain(float2 uv : TEXCOORD0) : COLOR0 {
  float3 c = tex2D(ImageSampler, uv).rgb;
  float grain = (Hash(floor(uv * TargetSize)) - 0.5) * 2.0 * Amount;
  float luma = dot(c, float3(0.299, 0.587, 0.114));
  float midTones = 1.0 - abs(luma * 2.0 - 1.0) * 0.5;
  return float4(saturate(c + grain * midTones), 1.0);
}

technique FilmGrain {
  pass Only {
    VertexShader = compile vs_3_0 FullScreen();
    PixelShader = compile ps_3_0 FilmGrain();
    AlphaBlendEnable = FALSE;
    ZEnable = FALSE;
  }
}
