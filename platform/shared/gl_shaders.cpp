/*
 * Holds the GLSL text of the renderer's vertex and fragment stages, which hand values on through
 * matching `out` and `in` names. World geometry goes through a view-projection matrix, the UI goes
 * straight from pixels to clip space, and the sky and present passes build their triangle from
 * gl_VertexID without any vertex buffer. The mesh, sky and colour fragments each apply `uTint`
 * themselves, in place of a cover blended over the finished frame. Each string opens with #version
 * directly after the parenthesis, since GLSL ES 3.00 accepts nothing before it, not even a line
 * break.
 */
#include "platform/shared/gl_shaders.h"

namespace rd::shaders {

// iModel0 to iModel3 are the columns of the model matrix, so the squared length of each is the
// squared scale of one axis. With a scale of 2 along x, the normal's x is divided by 4 and
// multiplied by 2, giving the 1/2 an inverse scale needs. The 1e-8 floor avoids a division by zero
// for an axis flattened to nothing. Ambient light runs from 0.75 of its strength on faces looking
// down to all of it on faces looking up.
const char* const kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uEye;
uniform vec3 uEyeForward;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 vColor;
out float vDepth;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Inverse-transpose of a rotation-and-scale matrix without skew: M * S^-2.
    vec3 s2 = vec3(dot(iModel0.xyz, iModel0.xyz), dot(iModel1.xyz, iModel1.xyz),
                   dot(iModel2.xyz, iModel2.xyz));
    vec3 n = normalize(mat3(model) * (aNormal / max(s2, vec3(1e-8))));
    // Lit per vertex: low-poly shapes under one sun look the same and pixels stay cheap.
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    // A little light from the sky side keeps faces turned away from the sun readable.
    float sky = 0.5 + 0.5 * n.y;
    vec4 albedo = aColor * iColor;
    vColor = vec4(albedo.rgb * (uAmbient * (0.75 + 0.25 * sky) + uLightColor * diffuse), albedo.a);
    // Distance along the view axis: linear across a triangle, so fog is exact per pixel.
    vDepth = dot(world.xyz - uEye, uEyeForward);
    gl_Position = uViewProjection * world;
}
)";

// A tint of (0, 0, 0, 1) changes nothing, and (0, 0, 0, 0.5) darkens like a half-transparent black
// cover. With uFog.z at 0 the fog factor is 0 whatever the distance.
const char* const kMeshFragment = R"(#version 300 es
precision highp float;
in vec4 vColor;
in float vDepth;
uniform vec3 uFogColor;
uniform vec3 uFog;  // start, end, on (0 or 1)
uniform vec4 uTint;  // a folded screen cover: rgb * a + rgb
out vec4 fragColor;
void main() {
    float fog = uFog.z * smoothstep(uFog.x, uFog.y, vDepth);
    // Clamped first, as the framebuffer would have stored it before the cover was blended.
    fragColor = vec4(clamp(mix(vColor.rgb, uFogColor, fog), 0.0, 1.0) * uTint.a + uTint.rgb, vColor.a);
}
)";

// Vertex ids 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3): one triangle that covers the whole
// screen, without the diagonal seam of two.
const char* const kSkyVertex = R"(#version 300 es
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
out vec3 vDirection;  // the view ray, unnormalised: linear across the screen
out float vScreenUp;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    // The far-plane point is far.xyz / far.w; scaled by far.w (> 0) the ray keeps its direction.
    vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vDirection = far.xyz - uEye * far.w;
    vScreenUp = p.y * 0.5 + 0.5;
    // On the far plane, so the depth test leaves only pixels nothing else covered.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The ray is normalised here, per pixel, because a unit vector would not interpolate linearly. Its
// y is then the sine of the elevation: at or below 0 the colour is uHorizon, from 0.55 up it is
// uTop. Without a view, the height on the screen from 0 to 1 stands in for it.
const char* const kSkyFragment = R"(#version 300 es
precision highp float;
in vec3 vDirection;
in float vScreenUp;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform float uHasView;
uniform vec4 uTint;  // a folded screen cover: rgb * a + rgb
out vec4 fragColor;
void main() {
    float up = uHasView > 0.5 ? vDirection.y * inversesqrt(dot(vDirection, vDirection)) : vScreenUp;
    fragColor = vec4(clamp(mix(uHorizon, uTop, smoothstep(0.0, 0.55, up)), 0.0, 1.0) * uTint.a + uTint.rgb, 1.0);
}
)";

const char* const kColorVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProjection;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The disc keeps its full alpha out to 0.35 of the radius and reaches 0 at the edge, so the quad's
// corners, at about 1.41, vanish. The tint leaves alpha alone: blended by source alpha over an
// already tinted pixel, the result equals tinting the blend.
const char* const kColorFragment = R"(#version 300 es
precision highp float;
in vec4 vColor;
in vec2 vUv;
uniform float uBlob;  // 1: a round soft-edged disc over uv 0..1
uniform vec4 uTint;   // a folded screen cover: rgb * a + rgb (blending keeps it exact)
out vec4 fragColor;
void main() {
    float a = vColor.a;
    if (uBlob > 0.5) {
        float r = length(vUv * 2.0 - 1.0);
        a *= 1.0 - smoothstep(0.35, 1.0, r);
    }
    fragColor = vec4(clamp(vColor.rgb, 0.0, 1.0) * uTint.a + uTint.rgb, a);
}
)";

// Pixel 0 maps to -1 and uScreen to 1, so y counts upwards from the bottom edge, the same way as
// glScissor.
const char* const kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;  // pixels
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUiPlainFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

const char* const kUiFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

// A coverage mask (a single-channel texture: the font atlas) tints white by its red channel.
const char* const kUiCoverageFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vec4(1.0, 1.0, 1.0, texture(uTexture, vUv).r) * vColor;
}
)";

// The same oversized triangle as the sky's. vUv runs from 0 to 2, but the part on screen spans
// exactly 0 to 1.
const char* const kPresentVertex = R"(#version 300 es
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kPresentFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uFrame;
out vec4 fragColor;
void main() {
    fragColor = texture(uFrame, vUv);
}
)";

}  // namespace rd::shaders
