#version 330 core
// One pass of a reduction: each texel of the target combines a block of blockSide by blockSide
// texels of the source, two numbers each, its first numbers by one rule and its second by another;
// passes that follow one another bring a whole texture down to one texel. The numbers are
// unsigned integers, whose sums are exact: a float's would not be past 2^24.

uniform highp usampler2D source; // two numbers a texel, in red and green
uniform int firstRule;           // how the red channels combine: largest, least or sum
uniform int secondRule;          // and the green ones
const int largest = 0;
const int least = 1;
const int sum = 2;
const int blockSide = 4; // texels of the source along each side of a target's texel

out highp uvec2 combined;

highp uint combine(int rule, highp uint a, highp uint b)
{
    if (rule == largest)
        return max(a, b);
    if (rule == least)
        return min(a, b);
    return a + b;
}

void main()
{
    ivec2 size = textureSize(source, 0);
    ivec2 first = ivec2(gl_FragCoord.xy) * blockSide;
    highp uvec2 result = texelFetch(source, first, 0).rg;
    for (int y = 0; y < blockSide; ++y) {
        for (int x = 0; x < blockSide; ++x) {
            ivec2 at = first + ivec2(x, y);
            // The block's first texel is taken already; a block at the source's edge is cut short.
            if ((x == 0 && y == 0) || at.x >= size.x || at.y >= size.y)
                continue;
            highp uvec2 texel = texelFetch(source, at, 0).rg;
            result = uvec2(combine(firstRule, result.r, texel.r),
                           combine(secondRule, result.g, texel.g));
        }
    }
    combined = result;
}
