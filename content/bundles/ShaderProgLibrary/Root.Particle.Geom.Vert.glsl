// Particles of emitter geometry (drawn as a shape's geometry, with Root.Particle.Frag): each
// particle is one quad in the camera's plane. The quad's corner and texture coordinate are vertex
// streams shared by every particle; per particle come its position and age (gl_MultiTexCoord0),
// its rotation as a quaternion (gl_MultiTexCoord1), its size (gl_MultiTexCoord2, x and y) and its
// user data (gl_MultiTexCoord3: x fades it out, 0 none, 1 whole). Particles fade out as they come
// within kNearFade of the camera.
#version 330 compatibility

layout(location = 0) in vec4 INvert_quadPositions;
in vec2 INvert_TexCoord1;

uniform mat4 ModelViewProj;
uniform vec3 cameraPos;
uniform vec3 cameraUp;
uniform vec3 cameraLookAt;

out vec2 particleTexCoord;
out float particleFade;

const float kNearFade = 0.5;

vec3 Rotate(vec4 q, vec3 v)
{
    return v + 2.0 * cross(q.xyz, cross(q.xyz, v) + q.w * v);
}

void main()
{
    vec3 centre = gl_MultiTexCoord0.xyz;
    float age = gl_MultiTexCoord0.w;
    vec2 size = gl_MultiTexCoord2.xy;

    vec3 right = normalize(cross(cameraUp, cameraLookAt));
    vec3 up = cross(cameraLookAt, right);
    vec2 corner = INvert_quadPositions.xy * size;
    vec3 offset = Rotate(gl_MultiTexCoord1, right * corner.x + up * corner.y);

    float nearness = clamp(distance(cameraPos, centre) / kNearFade, 0.0, 1.0);
    particleTexCoord = INvert_TexCoord1;
    particleFade = clamp(1.0 - age, 0.0, 1.0) * (1.0 - clamp(gl_MultiTexCoord3.x, 0.0, 1.0)) * nearness;
    gl_Position = ModelViewProj * vec4(centre + offset, 1.0);
}
