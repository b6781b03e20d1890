// A post effect: the picture read from a texture with its red channel taken from further right
// and its blue channel from further left by `Shift` (a fraction of the width), so bright edges
// fringe red on their left and blue on their right. Draw it on a quad whose corners are already
// in clip space, with the picture as `Image`.
texture Image;
float Shift;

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

VOut PassThrough(float4 p : POSITION, float2 uv : TEXCOORD0) {
  VOut o;
  o.pos = p;
  o.uv = uv;
  return o;
}

float4 Split(float2 uv : TEXCOORD0) : COLOR0 {
  float red = tex2D(ImageSampler, uv + float2(Shift, 0.0)).r;
  float green = tex2D(ImageSampler, uv).g;
  float blue = tex2D(ImageSampler, uv - float2(Shift, 0.0)).b;
  return float4(red, green, blue, 1.0);
}

technique RgbSplit {
  pass Only {
    VertexShader = compile vs_2_0 PassThrough();
    PixelShader = compile ps_2_0 Split();
    AlphaBlendEnable = FALSE;
    ZEnable = FALSE;
  }
}
