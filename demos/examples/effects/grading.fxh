// Colour grading helpers shared by post effects.  Luma by the Rec. 601 weights, on the
// picture's own (gamma-encoded) values.
#ifndef GRADING_FXH
#define GRADING_FXH

#define LUMA_WEIGHTS float3(0.299, 0.587, 0.114)

float3 Desaturated(float3 c, float amount) {
  return lerp(c, dot(c, LUMA_WEIGHTS), amount);
}

#endif
