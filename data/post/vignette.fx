// Vignette: the picture darkened towards its corners.  Inside Radius (a distance from the
// centre, in units of half the picture's height) nothing changes; over the next Softness the
// picture fades down to (1 − Strength) of itself.  One technique, Vignette: Image → the target,
// one full-screen pass drawn with renderOverlayForVertexShader.
// Set TargetSize to the size of what is drawn into, in pixels.
texture Image;
float2 TargetSize = float2(800, 600);
float Strength = 0.6;   // 0 no darkening, 1 black beyond the fade
float Radius = 0.8;     // where the darkening starts
float Softness = 0.7;   // how far the fade runs (> 0)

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

float4 Vignette(float2 uv : TEXCOORD0) : COLOR0 {
  float3 c = tex2D(ImageSampler, uv).rgb;
  float2 fromCentre = (uv - 0.5) * 2.0 * float2(TargetSize.x / TargetSize.y, 1.0);
  float fade = smoothstep(Radius, Radius + max(Softness, 0.0001), length(fromCentre));
  return float4(c * (1.0 - Strength * fade), 1.0);
}

technique Vignette {
  pass Only {
    VertexShader = compile vs_3_0 FullScreen();
    PixelShader = compile ps_3_0 Vignette();
    AlphaBlendEnable = FALSE;
    ZEnable = FALSE;
  }
}
