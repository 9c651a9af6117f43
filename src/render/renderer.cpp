#include "render/renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/graphics/light.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/particle_system.h"
#include "engine/object/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "render/camera_view.h"
#include "render/gl_program.h"
#include "render/icons.h"
#include "render/mesh_cache.h"
#include "render/shaders.h"
#include "render/text_cache.h"

namespace render {

using engine::Color;
using engine::Mat4;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

struct DrawItem {
  const GpuMesh* mesh = nullptr;
  Mat4 model{1.0f};
  engine::SurfaceLook look;
  float depth = 0;  // distance to the camera: near first for opaque parts, far first otherwise
  bool mirrored = false;
  int variant = 0;    // the surface program (pattern, unlit) it needs
  Vec3 centre{0.0f};  // the bounding sphere, in the world
  float radius = 0;
};

// Per drawn part, read by the surface and depth shaders as instance attributes.
struct Instance {
  Mat4 model;
  glm::mat3 normalMatrix;
  Vec4 color, patternColor, albedo, emission;
  Vec4 surface;  // tiling x, tiling y, blend, grey
  Vec4 finish;   // smoothness, pattern, unlit
};

// Consecutive instances drawn with one program, one mesh and one winding.
struct Batch {
  const GpuMesh* mesh;
  bool mirrored;
  int variant;
  int first;
  int count;
};

// The six planes of a view-projection's clip volume, pointing in; a sphere wholly behind one is
// out of sight. The same test GL clips by, so what it drops would not have been drawn.
struct Frustum {
  Vec4 planes[6];
  explicit Frustum(const Mat4& m) {
    const Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]), row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]), row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    const Vec4 made[6] = {row3 + row0, row3 - row0, row3 + row1,
                          row3 - row1, row3 + row2, row3 - row2};
    for (int i = 0; i < 6; ++i) planes[i] = made[i] / glm::length(Vec3(made[i]));
  }
  bool touches(const Vec3& centre, float radius) const {
    for (const Vec4& plane : planes)
      if (glm::dot(Vec3(plane), centre) + plane.w < -radius) return false;
    return true;
  }
};

// A program's source with `defines` after its #version line.
std::string withDefines(const char* source, const std::string& defines) {
  std::string text = source;
  text.insert(text.find('\n') + 1, defines);
  return text;
}

// Programs built from one source with different constants, made when first asked for.
struct ProgramVariants {
  struct Variant {
    std::unique_ptr<GlProgram> program;  // null when it failed to build
    int stamp = -1;                      // the pass its per-pass uniforms were set for
  };
  const char* name;
  const char* vertex;
  const char* fragment;
  std::map<int, Variant> made;
  GlProgram* current = nullptr;

  // `defines` names the constants of `key`; false with `error` when the driver refuses it.
  Variant* get(int key, const std::string& defines, std::string& error) {
    auto it = made.find(key);
    if (it == made.end()) {
      auto program = std::make_unique<GlProgram>();
      if (!program->build(name, vertex, withDefines(fragment, defines).c_str(), error))
        program.reset();
      it = made.emplace(key, Variant{std::move(program)}).first;
    }
    return it->second.program ? &it->second : nullptr;
  }
};

struct ParticleVertex {
  Vec3 position;
  Vec2 corner;
  Vec4 color;
};

Vec3 rgb(const Color& c) { return Vec3(c.r, c.g, c.b); }

// Surface programs: PATTERN 0..6, UNLIT, SHADOWS.
constexpr int kPatterns = 7;
constexpr int kShadowed = 2 * kPatterns;
int surfaceKey(int pattern, bool unlit, bool shadows) {
  return pattern + (unlit ? kPatterns : 0) + (shadows ? kShadowed : 0);
}
std::string surfaceDefines(int key) {
  return "#define PATTERN " + std::to_string(key % kPatterns) + "\n#define UNLIT " +
         std::to_string(key / kPatterns % 2) + "\n#define SHADOWS " +
         std::to_string(key / (2 * kPatterns)) + "\n";
}
// UI programs: 0 box, 1 texture, 2 + n icon n.
int uiKey(int mode, int icon) { return mode == 2 ? 2 + icon : mode; }
std::string uiDefines(int mode, int icon) {
  return "#define uMode " + std::to_string(mode) + "\n#define uIcon " +
         std::to_string(mode == 2 ? icon : 0) + "\n";
}

// What every surface program of one camera's pass reads.
struct SurfacePass {
  Mat4 viewProjection{1.0f}, lightViewProjection{1.0f};
  Vec3 lightDirection{0.0f}, lightColor{0.0f}, ambient{0.0f}, cameraPosition{0.0f};
  Vec3 fogColor{0.0f};
  Vec2 fogRange{0.0f};
  float shadowTexel = 0, shadowNormalOffset = 0, shadowDepthTexel = 0;
};

}  // namespace

struct Renderer::Impl {
  RendererOptions options;
  GlProgram depth, sky, particles, edges;
  ProgramVariants surfaces{"surface", shaders::surfaceVertex, shaders::surfaceFragment, {}};
  ProgramVariants uis{"ui", shaders::uiVertex, shaders::uiFragment, {}};
  SurfacePass pass;
  int passNumber = 0;
  Vec2 uiScreen{0.0f}, uiPivot{0.0f};
  float uiAngle = 0;
  MeshCache meshes;
  TextCache texts;
  bool hasText = false;
  GLuint shadowFramebuffer = 0, shadowTexture = 0;
  // The still casters' own map: each frame starts the shadow map from it where the moving ones
  // were, and draws only those again.
  GLuint stillFramebuffer = 0, stillTexture = 0;
  // The world is drawn here, then smoothed onto the window under the UI.
  GLuint frameBuffer = 0, frameColor = 0, frameDepth = 0;
  PixelSize frameSize;  // what it was made for (tried once per size)
  bool frameComplete = false;
  GLuint emptyVertexArray = 0;
  GLuint particleArray = 0, particleBuffer = 0;
  GLuint uiArray = 0, uiBuffer = 0;
  std::map<std::string, GLuint> sprites;  // by texture file
  std::set<std::string> reported;         // faults logged once
  FrameCounts counts;
  std::vector<DrawItem> opaque, transparent, casters, movers;
  std::vector<Instance> instances;
  // Opaque, then transparent, then the still shadow casters, then the moving ones.
  std::vector<Batch> batches;
  size_t firstTransparentBatch = 0, firstCasterBatch = 0, firstMoverBatch = 0;
  struct CasterPose {
    const GpuMesh* mesh;
    Mat4 model;
    bool operator==(const CasterPose&) const = default;
  };
  // A caster is moving while its pose changed within the last kSettleFrames frames; one that
  // stops joins the still map once, not every time it pauses for a frame.
  static constexpr int kSettleFrames = 30;
  struct CasterTrack {
    CasterPose pose;
    int stillFor = 0;
    int seen = 0;
  };
  std::map<std::pair<const engine::MeshRenderer*, int>, CasterTrack> tracks;
  int frameNumber = 0;
  // What the maps now hold: the still map is drawn again only when the sun's box or a still
  // caster changed, the moving casters over it only when one of them moved.
  std::vector<CasterPose> stillHolds, stillWants, moversHold, moversWant;
  Mat4 shadowHoldsLight{0.0f};
  bool shadowHeld = false, stillHeld = false;
  struct TexelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
  };
  TexelRect moversRect;  // where the moving casters were drawn over the still map
  GLuint instanceBuffer = 0;
  std::vector<ParticleVertex> particleVertices;
  struct UiItem {
    engine::ui::Graphic* graphic;
    engine::ui::Rect rect;
    Color color;
  };
  std::vector<UiItem> uiItems;

  ~Impl() {
    glDeleteFramebuffers(1, &shadowFramebuffer);
    glDeleteTextures(1, &shadowTexture);
    glDeleteFramebuffers(1, &stillFramebuffer);
    glDeleteTextures(1, &stillTexture);
    glDeleteFramebuffers(1, &frameBuffer);
    glDeleteTextures(1, &frameColor);
    glDeleteRenderbuffers(1, &frameDepth);
    glDeleteVertexArrays(1, &emptyVertexArray);
    glDeleteVertexArrays(1, &particleArray);
    glDeleteBuffers(1, &particleBuffer);
    glDeleteBuffers(1, &instanceBuffer);
    glDeleteVertexArrays(1, &uiArray);
    glDeleteBuffers(1, &uiBuffer);
    for (auto& [file, texture] : sprites) glDeleteTextures(1, &texture);
  }

  void reportOnce(const std::string& text) {
    if (reported.insert(text).second) engine::logWarning(text);
  }

  bool start(std::string& error) {
    // Every variant shares its source, so one of each shows the source builds.
    if (!surfaces.get(surfaceKey(0, false, true), surfaceDefines(surfaceKey(0, false, true)),
                      error) ||
        !depth.build("depth", shaders::depthVertex, shaders::depthFragment, error) ||
        !sky.build("sky", shaders::skyVertex, shaders::skyFragment, error) ||
        !particles.build("particles", shaders::particleVertex, shaders::particleFragment, error) ||
        !edges.build("edges", shaders::edgeVertex, shaders::edgeFragment, error) ||
        !uis.get(uiKey(2, 0), uiDefines(2, 0), error))
      return false;
    std::string fontError;
    hasText = texts.start(options.fontFolder, fontError);
    if (!hasText) engine::logError("text will not be drawn: " + fontError);

    // Shadow map: a depth texture compared in the shader; the still map is copied from.
    if (!depthTarget(shadowTexture, shadowFramebuffer, true) ||
        !depthTarget(stillTexture, stillFramebuffer, false)) {
      error = "the shadow map framebuffer is not complete";
      return false;
    }

    glGenVertexArrays(1, &emptyVertexArray);
    glGenBuffers(1, &instanceBuffer);

    glGenVertexArrays(1, &particleArray);
    glBindVertexArray(particleArray);
    glGenBuffers(1, &particleBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    const GLsizei stride = sizeof(ParticleVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ParticleVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ParticleVertex, corner)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ParticleVertex, color)));

    glGenVertexArrays(1, &uiArray);
    glBindVertexArray(uiArray);
    glGenBuffers(1, &uiBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
    const float corners[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    return true;
  }

  bool depthTarget(GLuint& texture, GLuint& framebuffer, bool compared) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, options.shadowMapSize,
                 options.shadowMapSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, compared ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, compared ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (compared) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
  }

  // ---- World ----

  // The world's own target at the window's size; false when the driver cannot make one (the
  // world is then drawn straight to the window, unsmoothed).
  bool bindFrame(PixelSize size) {
    if (size.width != frameSize.width || size.height != frameSize.height) {
      if (!frameBuffer) {
        glGenFramebuffers(1, &frameBuffer);
        glGenTextures(1, &frameColor);
        glGenRenderbuffers(1, &frameDepth);
      }
      frameSize = size;
      glBindTexture(GL_TEXTURE_2D, frameColor);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width, size.height, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glBindRenderbuffer(GL_RENDERBUFFER, frameDepth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.width, size.height);
      glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frameColor, 0);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, frameDepth);
      frameComplete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
      if (!frameComplete)
        reportOnce("the world's frame buffer is not complete; edges are drawn unsmoothed");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, frameComplete ? frameBuffer : 0);
    return frameComplete;
  }

  // The drawn world onto the window, its edges smoothed.
  void smoothFrame(PixelSize size) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size.width, size.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    edges.use();
    surfaces.current = nullptr;
    edges.set("uFrame", 0);
    edges.set("uTexel",
              Vec2(1.0f / static_cast<float>(size.width), 1.0f / static_cast<float>(size.height)));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, frameColor);
    glBindVertexArray(emptyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }

  // The parts the camera sees and, with `light`, those that cast into the shadow map. Opaque
  // ones go in runs of one program, mesh and winding, each run one instanced draw, near ones
  // first so hidden pixels are not shaded; transparent ones back to front, one by one.
  void gather(engine::Engine& engine, const CameraView& camera, const Mat4& viewProjection,
              const Mat4* light) {
    opaque.clear();
    transparent.clear();
    casters.clear();
    movers.clear();
    ++frameNumber;
    const Frustum seen(viewProjection);
    const Frustum lit(light ? *light : Mat4(1.0f));
    for (engine::MeshRenderer* renderer : engine.findAll<engine::MeshRenderer>()) {
      if (!renderer->enabled()) continue;
      const int layer = renderer->gameObject().layer;
      if (layer >= 0 && layer < 32 && !(camera.cullingMask & (1 << layer))) continue;
      const Mat4 world = renderer->transform().worldMatrix();
      int partNumber = -1;
      for (const engine::MeshPart& part : renderer->drawnParts()) {
        ++partNumber;
        DrawItem item;
        item.mesh = &meshes.get(part.shape, part.roundness);
        item.model = world * part.localMatrix();
        item.look = renderer->surfaceOf(part);
        if (item.look.color.a <= 0.001f) continue;
        const glm::mat3 linear(item.model);
        const float stretch =
            std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
        const Vec3 centre = Vec3(item.model * Vec4(item.mesh->center, 1.0f));
        const float radius = item.mesh->radius * stretch;
        const bool inView = seen.touches(centre, radius);
        const bool casts =
            light && renderer->castShadows && !item.look.transparent && lit.touches(centre, radius);
        if (!inView && !casts) continue;
        item.depth = glm::length(Vec3(item.model[3]) - camera.position);
        item.centre = centre;
        item.radius = radius;
        // The view mirrors depth (the engine's +Z forward is GL's -Z), so which winding faces
        // the eye depends on both matrices.
        item.mirrored = glm::determinant(glm::mat3(camera.view) * linear) < 0;
        const int kind = static_cast<int>(item.look.pattern);
        const int pattern = kind >= 0 && kind < kPatterns ? kind : 0;
        item.variant = surfaceKey(pattern, item.look.unlit, false);
        if (casts) (moving(renderer, partNumber, item) ? movers : casters).push_back(item);
        if (inView) (item.look.transparent ? transparent : opaque).push_back(item);
      }
    }
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& x, const DrawItem& y) {
      return std::tie(x.variant, x.mesh, x.mirrored, x.depth) <
             std::tie(y.variant, y.mesh, y.mirrored, y.depth);
    });
    std::sort(transparent.begin(), transparent.end(),
              [](const DrawItem& x, const DrawItem& y) { return x.depth > y.depth; });
    // The depth pass has no program variants and draws both windings.
    const auto byMesh = [](const DrawItem& x, const DrawItem& y) { return x.mesh < y.mesh; };
    std::sort(casters.begin(), casters.end(), byMesh);
    std::sort(movers.begin(), movers.end(), byMesh);
    std::erase_if(tracks, [&](const auto& entry) { return entry.second.seen != frameNumber; });
    counts.meshParts += static_cast<int>(opaque.size() + transparent.size());

    instances.clear();
    batches.clear();
    // A run never reaches back into the list before: each list is drawn in a pass of its own.
    auto add = [&](const std::vector<DrawItem>& items, bool single, bool byMeshOnly) {
      const size_t firstOfList = batches.size();
      for (const DrawItem& item : items) {
        const bool joins =
            !single && batches.size() > firstOfList && batches.back().mesh == item.mesh &&
            (byMeshOnly ||
             (batches.back().mirrored == item.mirrored && batches.back().variant == item.variant));
        if (!joins)
          batches.push_back(
              {item.mesh, item.mirrored, item.variant, static_cast<int>(instances.size()), 0});
        ++batches.back().count;
        instances.push_back(instanceOf(item));
      }
    };
    add(opaque, false, false);
    firstTransparentBatch = batches.size();
    add(transparent, true, false);
    firstCasterBatch = batches.size();
    add(casters, false, true);
    firstMoverBatch = batches.size();
    add(movers, false, true);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
                 instances.data(), GL_STREAM_DRAW);
  }

  // Whether a caster's pose changed lately. One not seen the frame before counts as still.
  bool moving(const engine::MeshRenderer* renderer, int part, const DrawItem& item) {
    const CasterPose pose{item.mesh, item.model};
    auto [it, added] = tracks.try_emplace({renderer, part});
    CasterTrack& track = it->second;
    if (added || track.seen != frameNumber - 1)
      track.stillFor = kSettleFrames;
    else if (track.pose == pose)
      track.stillFor = std::min(track.stillFor + 1, kSettleFrames);
    else
      track.stillFor = 0;
    track.pose = pose;
    track.seen = frameNumber;
    return track.stillFor < kSettleFrames;
  }

  static Instance instanceOf(const DrawItem& item) {
    const engine::SurfaceLook& look = item.look;
    Instance out;
    out.model = item.model;
    out.normalMatrix = glm::mat3(glm::transpose(glm::inverse(item.model)));
    out.color = Vec4(look.color.r, look.color.g, look.color.b, look.color.a);
    out.patternColor = Vec4(look.patternColor.r, look.patternColor.g, look.patternColor.b, 1);
    out.albedo = Vec4(look.albedo.r, look.albedo.g, look.albedo.b, look.albedo.a);
    out.emission = Vec4(look.emission.r, look.emission.g, look.emission.b, look.emission.a);
    out.surface = Vec4(look.tiling, look.blendCoef, look.grayscaleIntensity);
    out.finish = Vec4(look.smoothness, static_cast<float>(look.pattern), look.unlit ? 1 : 0, 0);
    return out;
  }

  // Points the instance attributes (3..15) of a mesh's vertex array at a batch's first part.
  void bindBatch(const Batch& batch) {
    glBindVertexArray(batch.mesh->vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const GLsizei stride = sizeof(Instance);
    const size_t base = static_cast<size_t>(batch.first) * sizeof(Instance);
    auto attribute = [&](GLuint location, GLint size, size_t offset) {
      glEnableVertexAttribArray(location);
      glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + offset));
      glVertexAttribDivisor(location, 1);
    };
    for (GLuint column = 0; column < 4; ++column)
      attribute(3 + column, 4, offsetof(Instance, model) + column * sizeof(Vec4));
    for (GLuint column = 0; column < 3; ++column)
      attribute(7 + column, 3, offsetof(Instance, normalMatrix) + column * sizeof(Vec3));
    attribute(10, 4, offsetof(Instance, color));
    attribute(11, 4, offsetof(Instance, patternColor));
    attribute(12, 4, offsetof(Instance, albedo));
    attribute(13, 4, offsetof(Instance, emission));
    attribute(14, 4, offsetof(Instance, surface));
    attribute(15, 4, offsetof(Instance, finish));
    glFrontFace(batch.mirrored ? GL_CW : GL_CCW);
  }

  void drawBatch(const Batch& batch, int count) {
    if (count <= 0) return;
    bindBatch(batch);
    glDrawElementsInstanced(GL_TRIANGLES, batch.mesh->indexCount, GL_UNSIGNED_INT, nullptr, count);
  }

  // The sun's view for the shadow map, fitted to what the camera sees: the ground its view's
  // corner rays reach (no farther than kShadowReach where they miss it) and what stands on it up
  // to kCasterHeight. A tight fit spends the map's texels on the screen, so one texel is small
  // and the biases below can be too. Sizes and the origin snap to texels, so edges hold still
  // while the camera moves.
  struct LightFit {
    Mat4 viewProjection{1.0f};
    float texelWorld = 0.05f;   // world units one shadow texel spans
    float depthRange = 100.0f;  // world units the map's depth 0..1 spans
  };
  static constexpr float kShadowReach = 60.0f;
  static constexpr float kCasterHeight = 3.5f;
  static constexpr float kLightBack = 80.0f;  // the light's eye behind the region
  static constexpr float kFitRoom = 1.125f;   // a new box's size over the region's
  static constexpr float kLooserFit = 1.3f;   // a held box's largest size over the region's
  struct LightBox {
    Vec3 direction{0.0f};
    Vec2 middle{0.0f};
    float extent = 0, nearest = 0, deepest = 0;
    LightFit fit;
  };
  LightBox lightBox;  // the last box made

  LightFit lightFit(const CameraView& camera, const Vec3& direction) {
    const Mat4 toWorld = glm::inverse(camera.projection * camera.view);
    std::vector<Vec3> region;
    for (int i = 0; i < 4; ++i) {
      const Vec2 ndc((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f);
      Vec4 nearPoint = toWorld * Vec4(ndc, -1, 1), farPoint = toWorld * Vec4(ndc, 1, 1);
      const Vec3 from = Vec3(nearPoint) / nearPoint.w;
      const Vec3 ray = glm::normalize(Vec3(farPoint) / farPoint.w - from);
      float reach = std::min(kShadowReach, camera.farClip);
      if (ray.y < -1e-3f && from.y > 0) reach = std::min(reach, -from.y / ray.y);
      const Vec3 ground = from + ray * reach;
      region.push_back(ground);
      region.push_back(ground + Vec3(0, kCasterHeight, 0));
      if (ray.y < -1e-3f && from.y > kCasterHeight)
        region.push_back(from + ray * ((from.y - kCasterHeight) / -ray.y));
    }
    // The sun looks along its direction through the world's origin, so its view moves only when
    // the sun does; the square and its depth span snap to whole steps within it.
    const Vec3 up = std::abs(direction.y) > 0.95f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Mat4 view = glm::lookAt(-direction * kLightBack, Vec3(0.0f), up);
    Vec2 low(1e9f), high(-1e9f);
    float nearest = 1e9f, deepest = -1e9f;
    for (const Vec3& p : region) {
      const Vec3 q = Vec3(view * Vec4(p, 1));
      low = glm::min(low, Vec2(q));
      high = glm::max(high, Vec2(q));
      nearest = std::min(nearest, -q.z);
      deepest = std::max(deepest, -q.z);
    }
    // Casters up to kLightBack toward the sun from the nearest point seen.
    nearest = nearest - kLightBack;
    deepest = deepest + 5.0f;
    const float needed = std::max(4.0f, std::max(high.x - low.x, high.y - low.y) + 1);
    // The box the map was last drawn for still serves while it holds the region, at no more
    // than kLooserFit times the texel size needed: a camera that walks or zooms keeps it for a
    // while, and so does the map. A new box leaves room around the region for that.
    const LightBox& held = lightBox;
    if (held.direction == direction && held.extent <= needed * kLooserFit &&
        glm::all(glm::greaterThanEqual(low, held.middle - held.extent / 2)) &&
        glm::all(glm::lessThanEqual(high, held.middle + held.extent / 2)) &&
        held.nearest <= nearest && held.deepest >= deepest)
      return held.fit;
    // A square of a size that only changes in whole steps, around the region's middle.
    const float texels = static_cast<float>(options.shadowMapSize);
    const float extent = std::ceil(needed * kFitRoom);
    const float texel = extent / texels;
    const Vec2 middle = glm::floor((low + high) * 0.5f / texel) * texel;
    nearest = std::floor(nearest - 1.0f);
    deepest = std::ceil(deepest + 1.0f);
    LightFit fit;
    fit.depthRange = deepest - nearest;
    const Mat4 projection =
        glm::ortho(middle.x - extent / 2, middle.x + extent / 2, middle.y - extent / 2,
                   middle.y + extent / 2, nearest, deepest);
    fit.viewProjection = projection * view;
    fit.texelWorld = texel;
    lightBox = LightBox{direction, middle, extent, nearest, deepest, fit};
    return fit;
  }

  // The texels of the shadow map the moving casters can cover.
  TexelRect moversCover(const Mat4& light) const {
    TexelRect rect{options.shadowMapSize, options.shadowMapSize, 0, 0};
    const float texels = static_cast<float>(options.shadowMapSize);
    const Vec2 perUnit(glm::length(Vec3(light[0][0], light[1][0], light[2][0])),
                       glm::length(Vec3(light[0][1], light[1][1], light[2][1])));
    for (const DrawItem& item : movers) {
      const Vec4 clip = light * Vec4(item.centre, 1.0f);
      const Vec2 middle = (Vec2(clip) / clip.w * 0.5f + 0.5f) * texels;
      const Vec2 half = perUnit * item.radius * 0.5f * texels + 2.0f;
      rect.x0 = std::min(rect.x0, static_cast<int>(std::floor(middle.x - half.x)));
      rect.y0 = std::min(rect.y0, static_cast<int>(std::floor(middle.y - half.y)));
      rect.x1 = std::max(rect.x1, static_cast<int>(std::ceil(middle.x + half.x)));
      rect.y1 = std::max(rect.y1, static_cast<int>(std::ceil(middle.y + half.y)));
    }
    rect.x0 = std::max(rect.x0, 0);
    rect.y0 = std::max(rect.y0, 0);
    rect.x1 = std::min(rect.x1, options.shadowMapSize);
    rect.y1 = std::min(rect.y1, options.shadowMapSize);
    return rect;
  }

  void copyStill(const TexelRect& rect) {
    if (rect.empty()) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFramebuffer);
    glBlitFramebuffer(rect.x0, rect.y0, rect.x1, rect.y1, rect.x0, rect.y0, rect.x1, rect.y1,
                      GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  }

  void drawCasters(GLuint framebuffer, bool clear, const Mat4& light, size_t first, size_t end) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, options.shadowMapSize, options.shadowMapSize);
    if (clear) glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.1f, 2.0f);
    depth.use();
    surfaces.current = nullptr;
    depth.set("uLightViewProjection", light);
    for (size_t i = first; i < end; ++i) drawBatch(batches[i], batches[i].count);
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  // Brings the shadow map up to date with as little drawing as it can. While the sun's box
  // moves (the camera does) every caster is drawn straight into it; once it holds still, the
  // still casters go into their own map, kept while they stay, and each frame after only the
  // moving casters are drawn again, over a copy of that map where they were the frame before.
  void drawShadows(const Mat4& light, GLuint target, PixelSize size) {
    stillWants.clear();
    for (const DrawItem& item : casters) stillWants.push_back({item.mesh, item.model});
    moversWant.clear();
    for (const DrawItem& item : movers) moversWant.push_back({item.mesh, item.model});
    const size_t end = batches.size();
    if (!shadowHeld || light != shadowHoldsLight) {
      drawCasters(shadowFramebuffer, true, light, firstCasterBatch, end);
      shadowHeld = true;
      shadowHoldsLight = light;
      stillHeld = false;
      stillHolds.clear();
      for (const auto* list : {&stillWants, &moversWant})
        stillHolds.insert(stillHolds.end(), list->begin(), list->end());
      moversHold.clear();
      moversRect = TexelRect{};
    } else if (!stillHeld && movers.empty() && stillWants == stillHolds) {
      // Everything drawn straight in last frame is still: the map is right as it is.
      stillHeld = false;
    } else if (!stillHeld || stillWants != stillHolds) {
      drawCasters(stillFramebuffer, true, light, firstCasterBatch, firstMoverBatch);
      copyStill(TexelRect{0, 0, options.shadowMapSize, options.shadowMapSize});
      drawCasters(shadowFramebuffer, false, light, firstMoverBatch, end);
      stillHeld = true;
      std::swap(stillHolds, stillWants);
      std::swap(moversHold, moversWant);
      moversRect = moversCover(light);
    } else if (moversWant != moversHold) {
      copyStill(moversRect);
      drawCasters(shadowFramebuffer, false, light, firstMoverBatch, end);
      std::swap(moversHold, moversWant);
      moversRect = moversCover(light);
    } else {
      return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, size.width, size.height);
  }

  // Makes the surface program of `key` current, with this pass's uniforms; false when it does
  // not build (its parts are left out, and that is logged once).
  bool useSurface(int key) {
    std::string error;
    ProgramVariants::Variant* variant = surfaces.get(key, surfaceDefines(key), error);
    if (!variant) {
      reportOnce(error);
      return false;
    }
    GlProgram& program = *variant->program;
    if (surfaces.current != &program) {
      program.use();
      surfaces.current = &program;
    }
    if (variant->stamp == passNumber) return true;
    variant->stamp = passNumber;
    program.set("uViewProjection", pass.viewProjection);
    program.set("uLightViewProjection", pass.lightViewProjection);
    program.set("uLightDirection", pass.lightDirection);
    program.set("uLightColor", pass.lightColor);
    program.set("uAmbientSky", pass.ambient);
    program.set("uAmbientGround", pass.ambient * Vec3(0.75f, 0.7f, 0.65f));
    program.set("uCameraPosition", pass.cameraPosition);
    program.set("uShadowTexel", pass.shadowTexel);
    // Receivers look up the map a texel and a half off their surface along its normal, with a
    // depth bias of a texel that grows with the slope to the light: no self-shadow stripes, and
    // shadows still start at the feet.
    program.set("uShadowNormalOffset", pass.shadowNormalOffset);
    program.set("uShadowDepthTexel", pass.shadowDepthTexel);
    program.set("uFogColor", pass.fogColor);
    program.set("uFogRange", pass.fogRange);
    program.set("uShadowMap", 0);
    return true;
  }

  void drawWorld(engine::Engine& engine, const CameraView& camera, PixelSize size, bool first,
                 GLuint target) {
    const engine::Light* light = engine.findFirst<engine::Light>();
    engine::Light fallback;
    Vec3 direction = glm::normalize(Vec3(-0.35f, -1.0f, 0.45f));
    if (light && light->isActiveAndEnabled())
      direction = light->direction();
    else
      light = &fallback;
    const bool shadows = light->shadows;
    const LightFit fit = lightFit(camera, direction);
    const Mat4& lightViewProjection = fit.viewProjection;
    const Mat4 viewProjection = camera.projection * camera.view;
    gather(engine, camera, viewProjection, shadows ? &lightViewProjection : nullptr);

    if (shadows) drawShadows(lightViewProjection, target, size);

    // Later cameras draw over the first with a fresh depth buffer.
    if (!first) glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);

    ++passNumber;
    surfaces.current = nullptr;
    pass.viewProjection = viewProjection;
    pass.lightViewProjection = lightViewProjection;
    pass.lightDirection = direction;
    pass.lightColor = rgb(light->color) * light->intensity;
    pass.ambient = rgb(light->ambientColor) * light->ambientIntensity;
    pass.cameraPosition = camera.position;
    pass.shadowTexel = 1.0f / static_cast<float>(options.shadowMapSize);
    pass.shadowNormalOffset = fit.texelWorld * 1.5f;
    pass.shadowDepthTexel = fit.texelWorld / fit.depthRange;
    pass.fogColor = glm::mix(rgb(camera.background), Vec3(1.0f), 0.45f);
    pass.fogRange = Vec2(camera.farClip * 0.35f, camera.farClip);
    const int shadowKey = shadows ? kShadowed : 0;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    for (size_t i = 0; i < firstTransparentBatch; ++i)
      if (useSurface(batches[i].variant + shadowKey)) drawBatch(batches[i], batches[i].count);
    // The first camera paints the sky on the far plane after the opaque parts, so only the
    // pixels they left (still at the cleared depth) are painted, not every one.
    if (first) {
      glDisable(GL_CULL_FACE);
      glDepthFunc(GL_LEQUAL);
      glDepthMask(GL_FALSE);
      sky.use();
      surfaces.current = nullptr;
      sky.set("uTop", rgb(camera.background));
      sky.set("uHorizon", glm::mix(rgb(camera.background), Vec3(1.0f), 0.45f));
      glBindVertexArray(emptyVertexArray);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      glDepthMask(GL_TRUE);
      glDepthFunc(GL_LESS);
      glEnable(GL_CULL_FACE);
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (size_t i = firstTransparentBatch; i < firstCasterBatch; ++i)
      if (useSurface(batches[i].variant + shadowKey)) drawBatch(batches[i], batches[i].count);
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
    drawParticles(engine, camera, viewProjection);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
  }

  void drawParticles(engine::Engine& engine, const CameraView& camera, const Mat4& viewProjection) {
    particleVertices.clear();
    const Vec3 right(camera.view[0][0], camera.view[1][0], camera.view[2][0]);
    const Vec3 up(camera.view[0][1], camera.view[1][1], camera.view[2][1]);
    int count = 0;
    if (auto* world = engine.findSystem<engine::ParticleWorld>()) {
      for (engine::ParticleSystem* system : world->systems()) {
        if (!system->isActiveAndEnabled()) continue;
        const int layer = system->gameObject().layer;
        if (layer >= 0 && layer < 32 && !(camera.cullingMask & (1 << layer))) continue;
        for (const engine::Particle& p : system->particles()) {
          const Vec3 centre = system->worldPosition(p);
          const float half = system->sizeOf(p) * 0.5f;
          const Color c = system->colorOf(p);
          const Vec4 color(c.r, c.g, c.b, c.a);
          const float s = std::sin(glm::radians(p.spin)), co = std::cos(glm::radians(p.spin));
          const Vec3 axisX = (right * co + up * s) * half;
          const Vec3 axisY = (up * co - right * s) * half;
          const Vec2 corners[6] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
          for (const Vec2& k : corners)
            particleVertices.push_back({centre + axisX * k.x + axisY * k.y, k, color});
          ++count;
        }
      }
    }
    counts.particles += count;
    if (particleVertices.empty()) return;
    particles.use();
    particles.set("uViewProjection", viewProjection);
    glBindVertexArray(particleArray);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(particleVertices.size() * sizeof(ParticleVertex)),
                 particleVertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(particleVertices.size()));
  }

  // ---- UI ----

  GLuint spriteTexture(const engine::ui::Sprite& sprite) {
    if (!sprite.hasSafeTexturePath()) {
      reportOnce("sprite \"" + sprite.name + "\": texture path \"" + sprite.texture +
                 "\" must stay inside the scenes folder; drawn as a plain box");
      return 0;
    }
    auto it = sprites.find(sprite.texture);
    if (it != sprites.end()) return it->second;
    Image picture;
    std::string error;
    GLuint texture = 0;
    if (readPng(options.scenesFolder + "/" + sprite.texture, picture, error)) {
      glGenTextures(1, &texture);
      glBindTexture(GL_TEXTURE_2D, texture);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, picture.pixels.data());
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
      reportOnce("sprite \"" + sprite.name + "\": " + error + "; drawn as a plain box");
    }
    sprites[sprite.texture] = texture;
    return texture;
  }

  void uiQuad(const engine::ui::Rect& rect, const Color& color, int mode, float radius, int icon,
              float fill, const Vec4& uvRect = Vec4(0, 0, 1, 1), float shadow = 0) {
    std::string error;
    ProgramVariants::Variant* variant = uis.get(uiKey(mode, icon), uiDefines(mode, icon), error);
    if (!variant) {
      reportOnce(error);
      return;
    }
    GlProgram& ui = *variant->program;
    if (uis.current != &ui) {
      ui.use();
      uis.current = &ui;
      ui.set("uScreen", uiScreen);
      ui.set("uTexture", 0);
    }
    ui.set("uAngle", uiAngle);
    ui.set("uPivot", uiPivot);
    ui.set("uRect", Vec4(rect.x, rect.y, rect.w, rect.h));
    ui.set("uColor", color);
    ui.set("uRadius", radius);
    ui.set("uFill", fill);
    ui.set("uUvRect", uvRect);
    ui.set("uShadow", shadow);
    glDrawArrays(GL_TRIANGLES, 0, 6);
  }

  void drawImage(const engine::ui::Image& image, const engine::ui::Rect& rect, const Color& color) {
    const Vec2 scale = engine::ui::screenScale(image.gameObject());
    const float radius = image.cornerRadius * std::min(scale.x, scale.y);
    const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (!image.icon.empty()) {
      const int number = iconNumber(image.icon);
      if (number == 0)
        reportOnce("unknown icon \"" + image.icon + "\" on " + image.gameObject().path());
      uiQuad(rect, color, 2, 0, number, fill);
      return;
    }
    if (image.sprite) {
      if (GLuint texture = spriteTexture(*image.sprite)) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        uiQuad(rect, color, 1, radius, 0, fill);
        return;
      }
    }
    // Panels and buttons with rounded corners get a soft lip at the bottom.
    uiQuad(rect, color, 0, radius, 0, fill, Vec4(0, 0, 1, 1), radius > 4 ? 1.0f : 0.0f);
  }

  void drawText(const engine::ui::Text& text, const engine::ui::Rect& rect, const Color& color) {
    if (!hasText || text.text.empty()) return;
    using engine::ui::TextAlignment;
    const int column = static_cast<int>(text.alignment) % 3;  // left, centre, right
    const int row = static_cast<int>(text.alignment) / 3;     // upper, middle, lower
    const TextAlign align = column == 0   ? TextAlign::Left
                            : column == 1 ? TextAlign::Center
                                          : TextAlign::Right;
    const Vec2 scale = engine::ui::screenScale(text.gameObject());
    const int pixels = static_cast<int>(std::lround(text.fontSize * scale.y));
    const TextTexture* made = texts.get(text.text, pixels, text.bold, static_cast<int>(rect.w),
                                        static_cast<int>(rect.h), align);
    if (!made) return;
    engine::ui::Rect placed;
    placed.w = static_cast<float>(made->width);
    placed.h = static_cast<float>(made->height);
    placed.x = column == 0   ? rect.x
               : column == 1 ? rect.x + (rect.w - placed.w) * 0.5f
                             : rect.x + rect.w - placed.w;
    placed.y = row == 0   ? rect.y
               : row == 1 ? rect.y + (rect.h - placed.h) * 0.5f
                          : rect.y + rect.h - placed.h;
    placed.x = std::round(placed.x);
    placed.y = std::round(placed.y);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, made->texture);
    uiQuad(placed, color, 1, 0, 0, 1);
    ++counts.texts;
  }

  // Layout boxes never rotate, but a control may be turned (a wobbling button): its picture
  // turns around its pivot.
  void setRotation(const engine::ui::Graphic& graphic, const engine::ui::Rect& rect) {
    const float degrees = graphic.transform().eulerAngles().z;
    Vec2 pivot = rect.center();
    if (auto* box = graphic.gameObject().getComponent<engine::ui::RectTransform>())
      pivot = Vec2(rect.x + box->pivot.x * rect.w, rect.y + (1.0f - box->pivot.y) * rect.h);
    uiAngle = std::abs(degrees) < 0.01f ? 0.0f : glm::radians(degrees);
    uiPivot = pivot;
  }

  // What the UI draws this frame, in order, from the last graphic that hides the whole screen
  // on (nothing before it would show). True when there is one: the world is not drawn either.
  bool gatherUi(engine::Engine& engine, PixelSize size) {
    uiItems.clear();
    bool covered = false;
    const float width = static_cast<float>(size.width), height = static_cast<float>(size.height);
    for (engine::ui::Canvas* canvas : engine::ui::canvasesInDrawOrder(engine)) {
      for (engine::ui::Graphic* graphic : engine::ui::graphicsInDrawOrder(*canvas)) {
        if (!graphic->isActiveAndEnabled()) continue;
        const Color color = engine::ui::displayColor(*graphic);
        if (color.a <= 0.002f) continue;
        const engine::ui::Rect rect = engine::ui::screenRect(graphic->gameObject());
        if (rect.w <= 0 || rect.h <= 0) continue;
        if (rect.x > width || rect.y > height || rect.x + rect.w < 0 || rect.y + rect.h < 0)
          continue;
        if (hidesScreen(*graphic, rect, color, size)) {
          uiItems.clear();
          covered = true;
        }
        uiItems.push_back({graphic, rect, color});
      }
    }
    return covered;
  }

  // A plain square box in a solid colour over every pixel, not turned: drawn, it leaves nothing
  // of what was there before.
  static bool hidesScreen(const engine::ui::Graphic& graphic, const engine::ui::Rect& rect,
                          const Color& color, PixelSize size) {
    const auto* image = dynamic_cast<const engine::ui::Image*>(&graphic);
    if (!image || image->sprite || !image->icon.empty() || color.a < 1.0f ||
        image->cornerRadius != 0 || image->fillAmount < 1.0f)
      return false;
    if (std::abs(graphic.transform().eulerAngles().z) >= 0.01f) return false;
    return rect.x <= 0 && rect.y <= 0 && rect.x + rect.w >= static_cast<float>(size.width) &&
           rect.y + rect.h >= static_cast<float>(size.height);
  }

  void drawUi(PixelSize size) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    uis.current = nullptr;
    uiScreen = Vec2(static_cast<float>(size.width), static_cast<float>(size.height));
    glBindVertexArray(uiArray);
    for (const UiItem& item : uiItems) {
      setRotation(*item.graphic, item.rect);
      if (auto* image = dynamic_cast<const engine::ui::Image*>(item.graphic))
        drawImage(*image, item.rect, item.color);
      else if (auto* label = dynamic_cast<const engine::ui::Text*>(item.graphic))
        drawText(*label, item.rect, item.color);
    }
    counts.uiGraphics = static_cast<int>(uiItems.size());
    glDisable(GL_BLEND);
    glBindVertexArray(0);
  }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::create(const RendererOptions& options, std::string& error) {
  std::unique_ptr<Renderer> renderer(new Renderer());
  renderer->impl_->options = options;
  if (!renderer->impl_->start(error)) return nullptr;
  return renderer;
}

void Renderer::draw(engine::Engine& engine, PixelSize size) {
  Impl& r = *impl_;
  r.counts = FrameCounts{};
  glViewport(0, 0, size.width, size.height);
  const std::vector<CameraView> cameras = cameraViews(engine);
  const Color background = cameras.empty() ? CameraView{}.background : cameras.front().background;
  r.counts.world = !cameras.empty();
  const bool hidden = r.gatherUi(engine, size);
  const bool world = !hidden && !cameras.empty();
  const bool smooth = world && r.bindFrame(size);
  glClearColor(background.r, background.g, background.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  if (world)
    for (size_t i = 0; i < cameras.size(); ++i)
      r.drawWorld(engine, cameras[i], size, i == 0, smooth ? r.frameBuffer : 0);
  if (smooth) r.smoothFrame(size);
  r.drawUi(size);
  r.texts.endFrame();
}

void Renderer::finish() { glFinish(); }

Image Renderer::capture(PixelSize size) {
  Image image;
  image.width = size.width;
  image.height = size.height;
  image.pixels.resize(static_cast<size_t>(size.width) * static_cast<size_t>(size.height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, size.width, size.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  // GL rows run bottom to top; images top to bottom. The window is opaque.
  const size_t row = static_cast<size_t>(size.width) * 4;
  std::vector<uint8_t> swap(row);
  for (int y = 0; y < size.height / 2; ++y) {
    uint8_t* a = image.pixels.data() + static_cast<size_t>(y) * row;
    uint8_t* b = image.pixels.data() + static_cast<size_t>(size.height - 1 - y) * row;
    std::copy(a, a + row, swap.data());
    std::copy(b, b + row, a);
    std::copy(swap.data(), swap.data() + row, b);
  }
  for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return image;
}

const FrameCounts& Renderer::counts() const { return impl_->counts; }

}  // namespace render
