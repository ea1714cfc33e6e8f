// Particles of emitters: each particle is one quad turned to face the camera. The quad's corner
// and texture coordinate are vertex streams shared by every particle; per particle come its
// position and age (gl_MultiTexCoord1), its rotation (gl_MultiTexCoord2, the angle about the view
// in z) and its size (gl_MultiTexCoord3, x and y).
#version 330 compatibility

layout(location = 0) in vec4 INvert_quadPositions;
in vec2 INvert_TexCoord1;

uniform mat4 ModelViewProj;
uniform vec3 cameraPosition;
uniform vec3 cameraUp;

out vec2 particleTexCoord;
out float particleFade;

void main()
{
    vec3 centre = gl_MultiTexCoord1.xyz;
    float age = gl_MultiTexCoord1.w;
    vec2 corner = INvert_quadPositions.xy;
    float angle = gl_MultiTexCoord2.z;
    vec2 turned = vec2(corner.x * cos(angle) - corner.y * sin(angle), corner.x * sin(angle) + corner.y * cos(angle));
    vec2 size = gl_MultiTexCoord3.xy;

    vec3 toCamera = normalize(cameraPosition - centre);
    vec3 right = normalize(cross(cameraUp, toCamera));
    vec3 up = cross(toCamera, right);
    vec3 position = centre + (right * turned.x * size.x + up * turned.y * size.y);

    particleTexCoord = INvert_TexCoord1;
    particleFade = clamp(1.0 - age, 0.0, 1.0);
    gl_Position = ModelViewProj * vec4(position, 1.0);
}
