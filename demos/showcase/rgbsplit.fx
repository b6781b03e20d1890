// A post effect: the picture read from a texture with its red channel taken from further right
// and its blue channel from further left by `Shift` (a fraction of the width), so bright edges
// fringe red on their left and blue on their right. A pass with a pixel shader alone: the
// device's own vertex pipeline draws the quad, so the picture is drawn with renderOverlay and its
// texture coordinates reach the shader as TEXCOORD0. The picture is `Image`.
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

float4 Split(float2 uv : TEXCOORD0) : COLOR0 {
  float red = tex2D(ImageSampler, uv + float2(Shift, 0.0)).r;
  float green = tex2D(ImageSampler, uv).g;
  float blue = tex2D(ImageSampler, uv - float2(Shift, 0.0)).b;
  return float4(red, green, blue, 1.0);
}

technique RgbSplit {
  pass Only {
    PixelShader = compile ps_2_0 Split();
    AlphaBlendEnable = FALSE;
    ZEnable = FALSE;
  }
}
