float4 Gradient(float2 size : PSIZE, float2 p : POSITION) : COLOR
{ return float4(p.x, p.y, size.x * 4, 1); }
