// Colour grading through a 3-D lookup texture: each pixel's colour (r, g, b) is looked up in
// Lut, a volume texture of LutSize³ texels whose texel (r, g, b) holds the graded colour, read
// with trilinear filtering between the entries.  Strength blends from the picture (0) to the
// graded picture (1).  Make LUTs with data/post/make_lut.py (identity, warm, cool, sepia,
// punch) and load them with createVolumeTextureFromFile.  One technique, ColorGrading:
// Image → the target, one full-screen pass drawn with renderOverlayForVertexShader.
// Set TargetSize to the size of what is drawn into, in pixels.
texture Image;
texture Lut;
float2 TargetSize = float2(800, 600);
float LutSize = 16.0;   // texels along each edge of Lut
float Strength = 1.0;

sampler2D ImageSampler = sampler_state {
  Texture = <Image>;
  MinFilter = Linear;
  MagFilter = Linear;
  MipFilter = None;
  AddressU = Clamp;
  AddressV = Clamp;
};

sampler3D LutSampler = sampler_state {
  Texture = <Lut>;
  MinFilter = Linear;
  MagFilter = Linear;
  MipFilter = None;
  AddressU = Clamp;
  AddressV = Clamp;
  AddressW = Clamp;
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

float4 ColorGrading(float2 uv : TEXCOORD0) : COLOR0 {
  float3 c = tex2D(ImageSampler, uv).rgb;
  // Colour 0 lands on the first texel's centre and 1 on the last one's.
  float3 lookup = c * ((LutSize - 1.0) / LutSize) + 0.5 / LutSize;
  float3 graded = tex3D(LutSampler, lookup).rgb;
  return float4(lerp(c, graded, Strength), 1.0);
}

technique ColorGrading {
  pass Only {
    VertexShader = compile vs_3_0 FullScreen();
    PixelShader = compile ps_3_0 ColorGrading();
    AlphaBlendEnable = FALSE;
    ZEnable = FALSE;
  }
}
