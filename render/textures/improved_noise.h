// Ken Perlin's improved noise (2002): his published permutation of 0-255 (doubled to 512
// entries), the fade curve 6t⁵ − 15t⁴ + 10t³ and the twelve-direction gradient function.
// Values lie roughly in [−1, 1] and are 0 at every integer lattice point.
#pragma once

double improvedNoise(double x, double y, double z);
