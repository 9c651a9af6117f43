/*
 * Supplies GLSL text that the OpenGL driver compiles at run time, so a mistake in it passes the
 * C++ build and shows up when a program is built. The depth pair lays down the shadow map that the
 * surface pair then compares against, so its pass has to come first; the edge pair reads a drawn
 * picture through uFrame and can only follow it. The sky and edge vertex programs read no
 * attributes: a draw of three vertices picks corners by gl_VertexID, giving one triangle larger
 * than the screen. Defines such as PATTERN or uMode must land after the #version line, because
 * GLSL allows only comments and blanks ahead of it.
 */
#pragma once
// GLSL 3.30 core sources of the renderer's programs.

namespace render::shaders {

// Lit surfaces: base colour with a procedural pattern, added albedo, grey-out, a wrapped
// diffuse light, soft shadows from the shadow map, a highlight, a rim and distance haze. The
// fragment program is built per pattern, unlit or lit, and with or without shadows (PATTERN,
// UNLIT, SHADOWS defined before the source), so no pixel pays for the branches it does not take.
inline constexpr const char* surfaceVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
// One instance per drawn part: where it is and how it looks.
layout(location = 3) in mat4 aModel;         // 3..6
layout(location = 7) in mat3 aNormalMatrix;  // 7..9
layout(location = 10) in vec4 aColor;
layout(location = 11) in vec4 aPatternColor;
layout(location = 12) in vec4 aAlbedo;
layout(location = 13) in vec4 aEmission;
layout(location = 14) in vec4 aSurface;  // tiling x, tiling y, blend, grey
layout(location = 15) in vec4 aFinish;   // smoothness, pattern, unlit
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform float uShadowNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLight;
flat out vec4 vColor;
flat out vec4 vPatternColor;
flat out vec4 vAlbedo;
flat out vec4 vEmission;
flat out vec4 vSurface;
flat out vec4 vFinish;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = normalize(aNormalMatrix * aNormal);
  vUv = aUv;
  vLight = uLightViewProjection * vec4(world.xyz + vNormal * uShadowNormalOffset, 1.0);
  vColor = aColor;
  vPatternColor = aPatternColor;
  vAlbedo = aAlbedo;
  vEmission = aEmission;
  vSurface = aSurface;
  vFinish = aFinish;
  gl_Position = uViewProjection * world;
}
)";

// A blend of 1 in vSurface.z hides the pattern entirely. In shadowAt, facing is held at 0.05 or
// more to avoid dividing by zero, and the slope stops at 4, so the bias never exceeds 4.5 depth
// texels; facing 0.6 gives slope 1.33 and bias 1.83. The four lookups need linear filtering on the
// shadow map: with f = 0.25 the weights are 1.75 and 1.25, each axis sums to 3, hence the division
// by 9. Points outside the map count as lit. Full shadow keeps 40% of the diffuse light, and haze
// stops at 70%, so distant parts never vanish into the fog colour.
inline constexpr const char* surfaceFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vLight;
out vec4 fragColor;
flat in vec4 vColor;
flat in vec4 vPatternColor;
flat in vec4 vAlbedo;
flat in vec4 vEmission;
flat in vec4 vSurface;
flat in vec4 vFinish;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPosition;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform float uShadowDepthTexel;  // depth units of one texel's world size
uniform vec3 uFogColor;
uniform vec2 uFogRange;

float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float valueNoise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1, 0)), u.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), u.x), u.y);
}
float patternAmount(vec2 uv, int pattern) {
  vec2 p = uv * vSurface.xy;
  vec2 cell = fract(p);
  vec2 width = fwidth(p) * 1.5;
  if (pattern == 1) return smoothstep(0.5 - width.x, 0.5 + width.x, cell.x);
  if (pattern == 2) return mod(floor(p.x) + floor(p.y), 2.0);
  if (pattern == 3) return 1.0 - smoothstep(0.22, 0.22 + width.x + 0.02, length(cell - 0.5));
  if (pattern == 4) {
    vec2 line = smoothstep(vec2(0.06) + width, vec2(0.06), min(cell, 1.0 - cell));
    return max(line.x, line.y);
  }
  if (pattern == 5) {
    // Parking bays: a line down each bay's side, stopping short of the bay's ends.
    return smoothstep(0.05 + width.x, 0.05, min(cell.x, 1.0 - cell.x)) * step(0.08, cell.y) *
           step(cell.y, 0.92);
  }
  if (pattern == 6) return valueNoise(p * 4.0) * 0.6 + valueNoise(p * 13.0) * 0.4;
  return 0.0;
}
float shadowAt(vec3 n, vec3 toLight) {
  if (SHADOWS == 0) return 1.0;
  vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float facing = clamp(dot(n, toLight), 0.05, 1.0);
  float slope = min(sqrt(1.0 - facing * facing) / facing, 4.0);
  float bias = uShadowDepthTexel * (0.5 + slope);
  // Nine bilinear compares a texel apart weigh the 4x4 texels under them by (1-f, 1, 1, f)
  // along each axis; two bilinear taps per axis, placed and weighed to match, give the same sum
  // from four lookups.
  vec2 texel = p.xy / uShadowTexel - 0.5;
  vec2 corner = floor(texel);
  vec2 f = texel - corner;
  vec2 weightLow = 2.0 - f, weightHigh = 1.0 + f;
  vec2 low = (corner - 0.5 + 1.0 / weightLow) * uShadowTexel;
  vec2 high = (corner + 1.5 + f / weightHigh) * uShadowTexel;
  float depth = p.z - bias;
  float sum = weightLow.x * weightLow.y * texture(uShadowMap, vec3(low.x, low.y, depth)) +
              weightHigh.x * weightLow.y * texture(uShadowMap, vec3(high.x, low.y, depth)) +
              weightLow.x * weightHigh.y * texture(uShadowMap, vec3(low.x, high.y, depth)) +
              weightHigh.x * weightHigh.y * texture(uShadowMap, vec3(high.x, high.y, depth));
  return sum / 9.0;
}
void main() {
  int pattern = PATTERN;
  float amount = pattern == 0 ? 0.0 : patternAmount(vUv, pattern) * (1.0 - vSurface.z);
  vec3 base = mix(vColor.rgb, vPatternColor.rgb, amount);
  base = min(base + vAlbedo.rgb, vec3(1.0));
  float gray = dot(base, vec3(0.299, 0.587, 0.114));
  base = mix(base, vec3(gray), vSurface.w);
  if (UNLIT == 1) {
    fragColor = vec4(base + vEmission.rgb, vColor.a);
    return;
  }
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 toLight = -normalize(uLightDirection);
  vec3 toEye = normalize(uCameraPosition - vWorld);
  float wrapped = max((dot(n, toLight) + 0.25) / 1.25, 0.0);
  float shadow = shadowAt(n, toLight);
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  vec3 halfway = normalize(toLight + toEye);
  float highlight = pow(max(dot(n, halfway), 0.0), mix(8.0, 96.0, vFinish.x)) * vFinish.x * 0.6;
  float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * 0.18;
  // Ambient and sun are scaled so a sunlit face shows about its own colour, not a washed-out one.
  vec3 lit = base * (ambient * 0.55 + uLightColor * wrapped * 0.85 * mix(0.4, 1.0, shadow)) +
             uLightColor * highlight * shadow + vec3(rim) * ambient + vEmission.rgb;
  float distance = length(uCameraPosition - vWorld);
  float haze = clamp((distance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 0.7);
  fragColor = vec4(mix(lit, uFogColor, haze), vColor.a);
}
)";

// Slots 0 and 3 are the ones surfaceVertex uses for position and model matrix (a mat4 fills slots
// 3 to 6), so the same mesh and instance data can feed both passes; move a slot in one and the
// other has to follow. uLightViewProjection must also hold the same matrix in both, or surfaces
// would be compared with depths from another projection. The one intended difference is that
// surfaceVertex shifts its lookup point along the normal by uShadowNormalOffset while this program
// stores the unshifted surface, which keeps a face from shadowing itself.
inline constexpr const char* depthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * aModel * vec4(aPosition, 1.0); }
)";

// The body is empty because the shadow pass needs only depth, and the GPU writes that from the
// interpolated position without any output here. With no discard and no gl_FragDepth, the driver
// is free to test depth before running the program. Colour and alpha play no part, so a part drawn
// through this program casts a solid shadow even if its vColor.a is low. The stored value follows
// the default 0 to 1 depth range, which is what the 0.5 scale and offset in shadowAt convert to;
// changing glDepthRange for this pass would break that match.
inline constexpr const char* depthFragment = R"(#version 330 core
void main() {}
)";

// A full-screen vertical gradient behind the world, on the far plane.
inline constexpr const char* skyVertex = R"(#version 330 core
out vec2 vScreen;
void main() {
  vec2 corners[3] = vec2[3](vec2(-1, -1), vec2(3, -1), vec2(-1, 3));
  vScreen = corners[gl_VertexID];
  gl_Position = vec4(vScreen, 1.0, 1.0);
}
)";

inline constexpr const char* skyFragment = R"(#version 330 core
in vec2 vScreen;
out vec4 fragColor;
uniform vec3 uTop;
uniform vec3 uHorizon;
void main() {
  float t = clamp(vScreen.y * 0.5 + 0.5, 0.0, 1.0);
  fragColor = vec4(mix(uHorizon, uTop, smoothstep(0.0, 1.0, t)), 1.0);
}
)";

// The world's edges smoothed after it is drawn (cheaper than multisampling on a software
// driver, where every sample is shaded, depth-tested and stored): the neighbours find how the
// local edge runs, and the pixel is blended along it, never across. Flat areas stay as they are.
inline constexpr const char* edgeVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 corners[3] = vec2[3](vec2(-1, -1), vec2(3, -1), vec2(-1, 3));
  vUv = corners[gl_VertexID] * 0.5 + 0.5;
  gl_Position = vec4(corners[gl_VertexID], 0.0, 1.0);
}
)";

// The vector along is the brightness gradient turned by a quarter. Take west 0, east 1, north and
// south 0.5: along is (0, -1), damp is 0.0625, so the scale is 16 and the clamp cuts the result to
// 8 pixels. A sixth of that puts the reads 1.33 pixels above and below, the furthest they go on
// either axis. Equal neighbours give a zero vector, so both reads hit the pixel itself; damp's
// floor of 1/128 prevents a division by zero on black. uFrame needs linear filtering for the
// in-between reads, and must match the target pixel for pixel since gl_FragCoord indexes it
// directly.
inline constexpr const char* edgeFragment = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uFrame;
uniform vec2 uTexel;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  // Unfiltered reads of the four neighbours give the brightness gradient; the edge runs across it.
  ivec2 at = ivec2(gl_FragCoord.xy);
  float north = luma(texelFetch(uFrame, at + ivec2(0, 1), 0).rgb);
  float south = luma(texelFetch(uFrame, at + ivec2(0, -1), 0).rgb);
  float east = luma(texelFetch(uFrame, at + ivec2(1, 0), 0).rgb);
  float west = luma(texelFetch(uFrame, at + ivec2(-1, 0), 0).rgb);
  vec2 along = vec2(north - south, west - east);
  float damp = max((north + south + east + west) * (0.25 / 8.0), 1.0 / 128.0);
  float scale = 1.0 / (min(abs(along.x), abs(along.y)) + damp);
  along = clamp(along * scale, vec2(-8.0), vec2(8.0)) * uTexel;
  // Two filtered reads along the edge, a sixth of the step either side of the pixel.
  fragColor = vec4(0.5 * (texture(uFrame, vUv - along * (1.0 / 6.0)).rgb +
                          texture(uFrame, vUv + along * (1.0 / 6.0)).rgb), 1.0);
}
)";

// Particles: camera-facing quads built on the CPU, soft round dots.
inline constexpr const char* particleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vCorner = aCorner;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// With vCorner running from -1 to 1 across the quad, the dot touches the middle of each side and
// the quad's corners, where d is above 1, are discarded. Alpha is full up to d = 0.55 and then
// fades: at 0.775 it is half, and the brightness there is about 0.92 of the vertex colour.
// Brightness falls from 1.15 in the centre to 0.85 at the rim, which gives the dot a slightly
// rounded look. The colour is not multiplied by alpha, so the blend function has to use source
// alpha. The discard also keeps invisible pixels from writing depth if depth writes are on.
inline constexpr const char* particleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float d = length(vCorner);
  float alpha = vColor.a * (1.0 - smoothstep(0.55, 1.0, d));
  if (alpha <= 0.003) discard;
  fragColor = vec4(vColor.rgb * (1.15 - 0.3 * d), alpha);
}
)";

// UI: one quad per graphic in screen pixels. Modes: 0 rounded box, 1 texture (text, sprites),
// 2 icon shape. Shapes are signed distances so edges stay smooth at any size. The mode and the
// icon are constants of each program (uMode, uIcon defined before the source): a software
// driver runs every branch of a shader for every pixel, so each program keeps only its own.
inline constexpr const char* uiVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
uniform vec4 uRect;
uniform vec2 uScreen;
uniform vec4 uUvRect;
uniform float uAngle;  // radians, counter-clockwise on screen, around uPivot (pixels)
uniform vec2 uPivot;
out vec2 vLocal;
out vec2 vUv;
void main() {
  vLocal = aCorner * uRect.zw;
  vUv = uUvRect.xy + aCorner * uUvRect.zw;
  vec2 d = uRect.xy + vLocal - uPivot;
  float c = cos(uAngle), s = sin(uAngle);
  vec2 pixel = uPivot + vec2(c * d.x + s * d.y, -s * d.x + c * d.y);
  gl_Position = vec4(pixel.x / uScreen.x * 2.0 - 1.0, 1.0 - pixel.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Distances reach the alpha step in pixels, so clamp(0.5 - d) makes a one-pixel soft edge: d = 0
// gives half, -0.5 gives full. Icons are computed in units of half the shorter side, so a 64 by 40
// rect multiplies their distance by 20 first; y is negated because vLocal grows downwards. Shapes
// join with min and are cut with max(a, -b), and an unlisted uIcon draws a rounded square. uFill
// discards from the right without reshaping the box: 0.25 of a 200-pixel bar leaves 50 pixels with
// a straight cut. Both uMode and uIcon must be defined in every program, since icon() is always
// compiled.
inline constexpr const char* uiFragment = R"(#version 330 core
in vec2 vLocal;
in vec2 vUv;
out vec4 fragColor;
uniform vec4 uRect;
uniform vec4 uColor;
uniform float uRadius;
uniform float uFill;
uniform sampler2D uTexture;
uniform float uShadow;

float box(vec2 p, vec2 halfSize, float r) {
  vec2 q = abs(p) - halfSize + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float circle(vec2 p, float r) { return length(p) - r; }
float segment(vec2 p, vec2 a, vec2 b, float w) {
  vec2 pa = p - a, ba = b - a;
  float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
  return length(pa - ba * h) - w;
}
float triangle(vec2 p, vec2 a, vec2 b, vec2 c) {
  vec2 e0 = b - a, e1 = c - b, e2 = a - c;
  vec2 v0 = p - a, v1 = p - b, v2 = p - c;
  vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
  vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
  vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
  float s = sign(e0.x * e2.y - e0.y * e2.x);
  vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                   vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
               vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
  return -sqrt(d.x) * sign(d.y);
}
float star(vec2 p, float r, float inner) {
  const vec2 k1 = vec2(0.809016994375, -0.587785252292);
  const vec2 k2 = vec2(-k1.x, k1.y);
  p.x = abs(p.x);
  p -= 2.0 * max(dot(k1, p), 0.0) * k1;
  p -= 2.0 * max(dot(k2, p), 0.0) * k2;
  p.x = abs(p.x);
  p.y -= r;
  vec2 ba = inner * vec2(-k1.y, k1.x) - vec2(0, 1);
  float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
  return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
float dot2(vec2 v) { return dot(v, v); }
// A heart with its tip at the origin, about 1.2 wide and 1.1 tall.
float heart(vec2 p) {
  p.x = abs(p.x);
  if (p.y + p.x > 1.0) return sqrt(dot2(p - vec2(0.25, 0.75))) - sqrt(2.0) / 4.0;
  return sqrt(min(dot2(p - vec2(0.0, 1.0)), dot2(p - 0.5 * max(p.x + p.y, 0.0)))) * sign(p.x - p.y);
}
// Icons in a box of -1..1, y up. Returns the distance (negative inside).
float icon(vec2 p) {
  if (uIcon == 1) return circle(p, 0.9);                                         // circle
  if (uIcon == 2) return abs(circle(p, 0.75)) - 0.15;                            // ring
  if (uIcon == 3) return star(p + vec2(0.0, 0.08), 0.98, 0.45);                 // star
  if (uIcon == 4) return heart(p * 0.58 + vec2(0.0, 0.52)) / 0.58;               // heart
  if (uIcon == 5) return max(circle(p, 0.9), -(abs(circle(p, 0.6)) - 0.07));     // coin
  if (uIcon == 6) return min(box(p - vec2(0.0, -0.3), vec2(0.65, 0.5), 0.12),
                             abs(box(p - vec2(0.0, 0.35), vec2(0.36, 0.45), 0.36)) - 0.11);  // lock
  if (uIcon == 7) return triangle(p, vec2(-0.55, -0.75), vec2(0.8, 0.0), vec2(-0.55, 0.75)); // play
  if (uIcon == 8) return min(box(p - vec2(-0.35, 0.0), vec2(0.18, 0.7), 0.05),
                             box(p - vec2(0.35, 0.0), vec2(0.18, 0.7), 0.05));   // pause
  if (uIcon == 9) {                                                              // gear
    float a = atan(p.y, p.x);
    float teeth = 0.75 + 0.15 * smoothstep(-0.2, 0.2, cos(a * 8.0));
    return max(length(p) - teeth, -(length(p) - 0.3));
  }
  if (uIcon == 10) return min(triangle(p, vec2(-0.85, 0.05), vec2(0.0, 0.85), vec2(0.85, 0.05)),
                              box(p - vec2(0.0, -0.4), vec2(0.55, 0.45), 0.04)); // home
  if (uIcon == 11) return min(triangle(p, vec2(-0.8, 0.0), vec2(0.0, 0.7), vec2(0.0, -0.7)),
                              box(p - vec2(0.35, 0.0), vec2(0.45, 0.2), 0.03));  // back arrow
  if (uIcon == 12) return min(triangle(p, vec2(0.8, 0.0), vec2(0.0, -0.7), vec2(0.0, 0.7)),
                              box(p - vec2(-0.35, 0.0), vec2(0.45, 0.2), 0.03)); // forward arrow
  if (uIcon == 13) return min(segment(p, vec2(-0.6, -0.6), vec2(0.6, 0.6), 0.16),
                              segment(p, vec2(-0.6, 0.6), vec2(0.6, -0.6), 0.16)); // close
  if (uIcon == 14) return min(segment(p, vec2(-0.65, 0.0), vec2(-0.2, -0.5), 0.16),
                              segment(p, vec2(-0.2, -0.5), vec2(0.7, 0.55), 0.16)); // check
  if (uIcon == 15) return min(box(p, vec2(0.75, 0.17), 0.05), box(p, vec2(0.17, 0.75), 0.05)); // plus
  if (uIcon == 16) {                                                             // paw
    float d = box(p - vec2(0.0, -0.35), vec2(0.42, 0.3), 0.28);
    d = min(d, circle(p - vec2(-0.62, 0.18), 0.19));
    d = min(d, circle(p - vec2(-0.24, 0.55), 0.2));
    d = min(d, circle(p - vec2(0.24, 0.55), 0.2));
    return min(d, circle(p - vec2(0.62, 0.18), 0.19));
  }
  if (uIcon == 17) {                                                             // cat head
    float d = circle(p - vec2(0.0, -0.15), 0.7);
    d = min(d, triangle(p, vec2(-0.75, 0.05), vec2(-0.6, 0.9), vec2(-0.1, 0.45)));
    return min(d, triangle(p, vec2(0.75, 0.05), vec2(0.1, 0.45), vec2(0.6, 0.9)));
  }
  if (uIcon == 18) return min(box(p - vec2(-0.2, 0.0), vec2(0.55, 0.45), 0.12),
                              triangle(p, vec2(0.35, 0.0), vec2(0.9, 0.45), vec2(0.9, -0.45))); // video
  if (uIcon == 19) return min(box(p - vec2(0.0, -0.3), vec2(0.7, 0.5), 0.06),
                              min(box(p - vec2(0.0, 0.3), vec2(0.8, 0.16), 0.04),
                                  box(p, vec2(0.12, 0.85), 0.02)));              // gift
  if (uIcon == 20) return min(box(p - vec2(-0.45, 0.0), vec2(0.22, 0.28), 0.04),
                              triangle(p, vec2(-0.45, 0.0), vec2(0.25, 0.75), vec2(0.25, -0.75))); // sound
  if (uIcon == 21) return min(min(circle(p - vec2(-0.45, -0.55), 0.25), circle(p - vec2(0.45, -0.4), 0.25)),
                              min(segment(p, vec2(-0.22, -0.55), vec2(-0.22, 0.6), 0.08),
                                  min(segment(p, vec2(0.68, -0.4), vec2(0.68, 0.75), 0.08),
                                      segment(p, vec2(-0.22, 0.6), vec2(0.68, 0.75), 0.12)))); // music
  if (uIcon == 22) return min(box(p - vec2(0.0, 0.35), vec2(0.55, 0.45), 0.3),
                              min(box(p - vec2(0.0, -0.3), vec2(0.12, 0.3), 0.02),
                                  box(p - vec2(0.0, -0.7), vec2(0.45, 0.12), 0.04))); // trophy
  if (uIcon == 23) {                                                             // restart
    float a = atan(p.y, p.x);
    float arc = abs(circle(p, 0.62)) - 0.13;
    arc = (a > 0.2 && a < 1.4) ? 1.0 : arc;
    return min(arc, triangle(p, vec2(0.3, 0.45), vec2(0.95, 0.6), vec2(0.55, 0.05)));
  }
  if (uIcon == 24) return min(circle(p - vec2(0.0, 0.55), 0.16), box(p - vec2(0.0, -0.2), vec2(0.14, 0.5), 0.05)); // info
  if (uIcon == 25) return min(segment(p, vec2(-0.3, -0.65), vec2(0.3, 0.0), 0.16),
                              segment(p, vec2(0.3, 0.0), vec2(-0.3, 0.65), 0.16)); // chevron right
  if (uIcon == 26) return min(segment(p, vec2(0.3, -0.65), vec2(-0.3, 0.0), 0.16),
                              segment(p, vec2(-0.3, 0.0), vec2(0.3, 0.65), 0.16)); // chevron left
  if (uIcon == 27) return min(box(p - vec2(0.0, 0.5), vec2(0.8, 0.12), 0.1),
                              min(box(p, vec2(0.8, 0.12), 0.1), box(p - vec2(0.0, -0.5), vec2(0.8, 0.12), 0.1))); // menu bars
  if (uIcon == 28) return min(circle(p - vec2(0.0, 0.35), 0.35), box(p - vec2(0.0, -0.55), vec2(0.65, 0.3), 0.3)); // person
  if (uIcon == 29) return triangle(p, vec2(-0.85, -0.7), vec2(0.0, 0.8), vec2(0.85, -0.7)); // triangle
  return box(p, vec2(0.8), 0.2);
}

void main() {
  vec2 size = uRect.zw;
  if (vLocal.x > size.x * uFill + 0.001) discard;
  vec2 centred = vLocal - size * 0.5;
  if (uMode == 1) {
    vec4 texel = texture(uTexture, vUv);
    float inside = box(centred, size * 0.5, min(uRadius, min(size.x, size.y) * 0.5));
    float edge = uRadius > 0.0 ? clamp(0.5 - inside, 0.0, 1.0) : 1.0;
    fragColor = vec4(texel.rgb * uColor.rgb, texel.a * uColor.a * edge);
  } else if (uMode == 2) {
    float scale = min(size.x, size.y) * 0.5;
    vec2 p = vec2(centred.x, -centred.y) / scale;
    float d = icon(p) * scale;
    float alpha = clamp(0.5 - d, 0.0, 1.0);
    fragColor = vec4(uColor.rgb, uColor.a * alpha);
  } else {
    float r = min(uRadius, min(size.x, size.y) * 0.5);
    float d = box(centred, size * 0.5, r);
    float alpha = clamp(0.5 - d, 0.0, 1.0);
    // A soft darker lip at the bottom gives panels and buttons some depth.
    float lip = uShadow * smoothstep(size.y * 0.5 - 10.0, size.y * 0.5, centred.y) * step(d, 0.0);
    fragColor = vec4(uColor.rgb * (1.0 - 0.18 * lip), uColor.a * alpha);
  }
  if (fragColor.a <= 0.002) discard;
}
)";

}  // namespace render::shaders
