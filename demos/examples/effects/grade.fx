// A post effect in the one-pixel-shader style: the pass names only a pixel shader, so the
// fixed-function vertex stage draws whatever rectangle the script gives (here the texture's
// overlay) and hands its texture coordinates to the shader.  The picture is desaturated
// towards its luma by `Desaturate` and brightened by `Gain`.
#include "grading.fxh"

texture Image;
float Desaturate = 0.5;
float Gain = 1.0;

sampler2D ImageSampler = sampler_state {
  Texture = <Image>;
  MinFilter = Point;
  MagFilter = Point;
  AddressU = Clamp;
  AddressV = Clamp;
};

float4 Grade(float2 uv : TEXCOORD0) : COLOR0 {
  float3 c = tex2D(ImageSampler, uv).rgb;
  return float4(saturate(Desaturated(c, Desaturate) * Gain), 1.0);
}

technique Grade {
  pass Only {
    PixelShader = compile ps_2_0 Grade();
    ZEnable = FALSE;
    AlphaBlendEnable = FALSE;
  }
}
