#version 330 core
// The difference view's frame, taken into a reduction: its blue channel holds the levels apart at
// each pixel, 0 to 255 (fog.frag). Each texel of the target takes a block of blockSide by
// blockSide pixels of the frame and holds their largest level and the sum of their levels, for
// reduce.frag to combine further.

uniform sampler2D frame; // a copy of the frame, as it was drawn
const int blockSide = 4;  // pixels of the frame along each side of a target's texel

out highp uvec2 largestAndSum;

void main()
{
    ivec2 size = textureSize(frame, 0);
    ivec2 first = ivec2(gl_FragCoord.xy) * blockSide;
    highp uint largest = 0u, sum = 0u;
    for (int y = 0; y < blockSide; ++y) {
        for (int x = 0; x < blockSide; ++x) {
            ivec2 at = first + ivec2(x, y);
            if (at.x >= size.x || at.y >= size.y)
                continue;
            // A level stored as level / 255 in eight bits comes back as that level exactly.
            highp uint level = uint(texelFetch(frame, at, 0).b * 255.0 + 0.5);
            largest = max(largest, level);
            sum += level;
        }
    }
    largestAndSum = uvec2(largest, sum);
}
