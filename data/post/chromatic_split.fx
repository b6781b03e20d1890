// Chromatic split: red, green and blue read from slightly different places, pushed apart along
// the line from the picture's centre as a cheap lens would, so edges away from the centre get a
// red fringe on their outer side and a blue one on their inner side.  The centre stays sharp.
// One technique, ChromaticSplit: Image → the target, one full-screen pass drawn with
// renderOverlayForVertexShader.  Set TargetSize to the size of what is drawn into, in pixels.
texture Image;
float2 TargetSize = float2(800, 600);
float Amount = 0.01;   // how far red and blue move at the picture's edge, as a fraction of it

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

float4 ChromaticSplit(float2 uv : TEXCOORD0) : COLOR0 {
  float2 shift = (uv - 0.5) * 2.0 * Amount;
  float red = tex2D(ImageSampler, uv - shift).r;
  float green = tex2D(ImageSampler, uv).g;
  float blue = tex2D(ImageSampler, uv + shift).b;
  return float4(red, green, blue, 1.0);
}

technique ChromaticSplit {
  pass Only {
    VertexShader = compile vs_3_0 FullScreen();
    PixelShader = compile ps_3_0 ChromaticSplit();
    AlphaBlendEnable = FALSE;
    ZEnable = FALSE;
  }
}
