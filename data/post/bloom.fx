// Bloom: the bright parts of a picture blurred at lower resolution and added back, so light
// bleeds around bright spots.  Four techniques, each one full-screen pass drawn with
// renderOverlayForVertexShader:
//   BrightPass      Image → a half-size target: what is brighter than Threshold, the rest black
//   BlurHorizontal  Image → a target of the same size: 9-tap Gaussian along x
//   BlurVertical    Image → a target of the same size: 9-tap Gaussian along y
//   Add             Image (the blurred glow) added onto what the target holds, times Strength
// Set ImageSize to Image's size and TargetSize to the size of what is drawn into, in pixels.
texture Image;
float2 ImageSize = float2(400, 300);
float2 TargetSize = float2(800, 600);
float Threshold = 0.8;   // 0-1: brightness (largest channel) where the glow starts
float Spread = 1.0;      // distance between the blur's taps, in texels of Image
float Strength = 1.0;    // how much of the glow Add puts back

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

float4 BrightPass(float2 uv : TEXCOORD0) : COLOR0 {
  float3 c = tex2D(ImageSampler, uv).rgb;
  float bright = max(max(c.r, c.g), c.b);
  float keep = saturate((bright - Threshold) / max(1.0 - Threshold, 0.0001));
  return float4(c * keep, 1.0);
}

float3 Blur(float2 uv, float2 step) {
  const float weights[5] = {0.2270270, 0.1945946, 0.1216216, 0.0540541, 0.0162162};
  float3 sum = tex2D(ImageSampler, uv).rgb * weights[0];
  for (int i = 1; i < 5; i++) {
    sum += tex2D(ImageSampler, uv + step * i).rgb * weights[i];
    sum += tex2D(ImageSampler, uv - step * i).rgb * weights[i];
  }
  return sum;
}

float4 BlurHorizontal(float2 uv : TEXCOORD0) : COLOR0 {
  return float4(Blur(uv, float2(Spread / ImageSize.x, 0.0)), 1.0);
}

float4 BlurVertical(float2 uv : TEXCOORD0) : COLOR0 {
  return float4(Blur(uv, float2(0.0, Spread / ImageSize.y)), 1.0);
}

float4 Add(float2 uv : TEXCOORD0) : COLOR0 {
  return float4(tex2D(ImageSampler, uv).rgb * Strength, 1.0);
}

technique BrightPass {
  pass Only {
    VertexShader = compile vs_3_0 FullScreen();
    PixelShader = compile ps_3_0 BrightPass();
    AlphaBlendEnable = FALSE;
    ZEnable = FALSE;
  }
}

technique BlurHorizontal {
  pass Only {
    VertexShader = compile vs_3_0 FullScreen();
    PixelShader = compile ps_3_0 BlurHorizontal();
    AlphaBlendEnable = FALSE;
    ZEnable = FALSE;
  }
}

technique BlurVertical {
  pass Only {
    VertexShader = compile vs_3_0 FullScreen();
    PixelShader = compile ps_3_0 BlurVertical();
    AlphaBlendEnable = FALSE;
    ZEnable = FALSE;
  }
}

technique Add {
  pass Only {
    VertexShader = compile vs_3_0 FullScreen();
    PixelShader = compile ps_3_0 Add();
    AlphaBlendEnable = TRUE;
    SrcBlend = One;
    DestBlend = One;
    ZEnable = FALSE;
  }
}
