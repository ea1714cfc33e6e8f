/*
 * Loads OpenGL and WGL extensions by name and fills g_ext with their entry points. LoadExtensions
 * splits a space-separated list and hands each name to LoaderLoadOne, which answers version names
 * from GL_VERSION, checks other names against the driver's list, then finds the record and fetches
 * its functions. The tables tie each function name to the byte offset of its member in g_ext, so
 * one loop serves them all. The driver's list and the failed names stay in a shared store until
 * FreeLoaderStrings empties it. A context should be current before the first load.
 */
#include "port/gl/GlExtensions.h"

#include "port/gl/GlFunctions.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace port::gl {

// Zero-initialised, so a member is null until LoaderFetchEntryPoints writes it. There is one set
// for the whole process, not one per context, and nothing here sets a member back to null. Code
// that calls through a member should depend on the result of loading its extension.
ExtensionEntryPoints g_ext{};

namespace {

// In each row of these tables the text is what the driver is asked for and the offset is where the
// answer goes. Nothing checks that the two halves agree: a copied row with only one half changed
// would store a function under a member of another signature. Rows are fetched in order, and the
// first function the driver lacks fails the whole extension. WGL extensions such as this one are
// looked up in the WGL part of the combined list.
const ExtensionEntryPoint kEntries_WGL_ARB_pbuffer[] = {
    {"wglCreatePbufferARB", offsetof(ExtensionEntryPoints, wglCreatePbufferARB)},
    {"wglGetPbufferDCARB", offsetof(ExtensionEntryPoints, wglGetPbufferDCARB)},
    {"wglReleasePbufferDCARB", offsetof(ExtensionEntryPoints, wglReleasePbufferDCARB)},
    {"wglDestroyPbufferARB", offsetof(ExtensionEntryPoints, wglDestroyPbufferARB)},
    {"wglQueryPbufferARB", offsetof(ExtensionEntryPoints, wglQueryPbufferARB)},
};
// Independent of the pbuffer record: a caller that chooses a pixel format for a pbuffer has to
// name both extensions in its load list.
const ExtensionEntryPoint kEntries_WGL_ARB_pixel_format[] = {
    {"wglGetPixelFormatAttribivARB", offsetof(ExtensionEntryPoints, wglGetPixelFormatAttribivARB)},
    {"wglGetPixelFormatAttribfvARB", offsetof(ExtensionEntryPoints, wglGetPixelFormatAttribfvARB)},
    {"wglChoosePixelFormatARB", offsetof(ExtensionEntryPoints, wglChoosePixelFormatARB)},
};
// These functions take pbuffer handles, yet loading this extension does not load WGL_ARB_pbuffer;
// nothing in the loader follows dependencies between extensions.
const ExtensionEntryPoint kEntries_WGL_ARB_render_texture[] = {
    {"wglBindTexImageARB", offsetof(ExtensionEntryPoints, wglBindTexImageARB)},
    {"wglReleaseTexImageARB", offsetof(ExtensionEntryPoints, wglReleaseTexImageARB)},
    {"wglSetPbufferAttribARB", offsetof(ExtensionEntryPoints, wglSetPbufferAttribARB)},
};
// A single row is enough: the rest of the extension is tokens for existing calls, which need no
// pointer.
const ExtensionEntryPoint kEntries_GL_ARB_multisample[] = {
    {"glSampleCoverageARB", offsetof(ExtensionEntryPoints, glSampleCoverageARB)},
};
// Also wanted by code that uses the two NV range extensions below to learn when the GPU has
// finished with memory. It has a record of its own, so it must be named separately.
const ExtensionEntryPoint kEntries_GL_NV_fence[] = {
    {"glDeleteFencesNV", offsetof(ExtensionEntryPoints, glDeleteFencesNV)},
    {"glGenFencesNV", offsetof(ExtensionEntryPoints, glGenFencesNV)},
    {"glIsFenceNV", offsetof(ExtensionEntryPoints, glIsFenceNV)},
    {"glTestFenceNV", offsetof(ExtensionEntryPoints, glTestFenceNV)},
    {"glGetFenceivNV", offsetof(ExtensionEntryPoints, glGetFenceivNV)},
    {"glFinishFenceNV", offsetof(ExtensionEntryPoints, glFinishFenceNV)},
    {"glSetFenceNV", offsetof(ExtensionEntryPoints, glSetFenceNV)},
};
// Both functions are needed together, and the all-or-nothing fetch means that a successful load
// provides the flush as well as the range call.
const ExtensionEntryPoint kEntries_GL_NV_vertex_array_range[] = {
    {"glFlushVertexArrayRangeNV", offsetof(ExtensionEntryPoints, glFlushVertexArrayRangeNV)},
    {"glVertexArrayRangeNV", offsetof(ExtensionEntryPoints, glVertexArrayRangeNV)},
};
// Separate from GL_NV_vertex_array_range despite the similar functions: success with one says
// nothing about the other.
const ExtensionEntryPoint kEntries_GL_NV_pixel_data_range[] = {
    {"glPixelDataRangeNV", offsetof(ExtensionEntryPoints, glPixelDataRangeNV)},
    {"glFlushPixelDataRangeNV", offsetof(ExtensionEntryPoints, glFlushPixelDataRangeNV)},
};
// The f and d forms differ only in element type, but they are distinct driver functions and need a
// member each.
const ExtensionEntryPoint kEntries_GL_ARB_transpose_matrix[] = {
    {"glLoadTransposeMatrixfARB", offsetof(ExtensionEntryPoints, glLoadTransposeMatrixfARB)},
    {"glLoadTransposeMatrixdARB", offsetof(ExtensionEntryPoints, glLoadTransposeMatrixdARB)},
    {"glMultTransposeMatrixfARB", offsetof(ExtensionEntryPoints, glMultTransposeMatrixfARB)},
    {"glMultTransposeMatrixdARB", offsetof(ExtensionEntryPoints, glMultTransposeMatrixdARB)},
};
// A lock without its unlock would be useless; since one missing function fails the load, success
// means both are present.
const ExtensionEntryPoint kEntries_GL_EXT_compiled_vertex_array[] = {
    {"glLockArraysEXT", offsetof(ExtensionEntryPoints, glLockArraysEXT)},
    {"glUnlockArraysEXT", offsetof(ExtensionEntryPoints, glUnlockArraysEXT)},
};
// GL_EXT_blend_subtract uses this same function, but its record below lists no entry points.
// Loading only GL_EXT_blend_subtract therefore succeeds and leaves g_ext.glBlendEquationEXT unset,
// so a caller that needs the pointer must load GL_EXT_blend_minmax too.
const ExtensionEntryPoint kEntries_GL_EXT_blend_minmax[] = {
    {"glBlendEquationEXT", offsetof(ExtensionEntryPoints, glBlendEquationEXT)},
};
// Covers whole images, sub-images and reading back. The 3D forms are required as well, so a driver
// lacking just those would fail the extension even for a caller that uses only 2D textures.
const ExtensionEntryPoint kEntries_GL_ARB_texture_compression[] = {
    {"glCompressedTexImage3DARB", offsetof(ExtensionEntryPoints, glCompressedTexImage3DARB)},
    {"glCompressedTexImage2DARB", offsetof(ExtensionEntryPoints, glCompressedTexImage2DARB)},
    {"glCompressedTexImage1DARB", offsetof(ExtensionEntryPoints, glCompressedTexImage1DARB)},
    {"glCompressedTexSubImage3DARB", offsetof(ExtensionEntryPoints, glCompressedTexSubImage3DARB)},
    {"glCompressedTexSubImage2DARB", offsetof(ExtensionEntryPoints, glCompressedTexSubImage2DARB)},
    {"glCompressedTexSubImage1DARB", offsetof(ExtensionEntryPoints, glCompressedTexSubImage1DARB)},
    {"glGetCompressedTexImageARB", offsetof(ExtensionEntryPoints, glGetCompressedTexImageARB)},
};
// The names carry the EXT suffix and are looked up exactly so. A driver that offers 3D textures
// only through core OpenGL, without listing this extension, fails the load.
const ExtensionEntryPoint kEntries_GL_EXT_texture3D[] = {
    {"glTexImage3DEXT", offsetof(ExtensionEntryPoints, glTexImage3DEXT)},
    {"glTexSubImage3DEXT", offsetof(ExtensionEntryPoints, glTexSubImage3DEXT)},
};
// An extension current drivers often leave out. The load then stops at the list check, before any
// of these functions is asked for, and the name goes to the failure text.
const ExtensionEntryPoint kEntries_GL_EXT_paletted_texture[] = {
    {"glColorTableEXT", offsetof(ExtensionEntryPoints, glColorTableEXT)},
    {"glGetColorTableEXT", offsetof(ExtensionEntryPoints, glGetColorTableEXT)},
    {"glGetColorTableParameterivEXT", offsetof(ExtensionEntryPoints, glGetColorTableParameterivEXT)},
    {"glGetColorTableParameterfvEXT", offsetof(ExtensionEntryPoints, glGetColorTableParameterfvEXT)},
};
// The scalar and the array form set the same state; the array form is needed for parameters with
// several components, such as the distance attenuation.
const ExtensionEntryPoint kEntries_GL_EXT_point_parameters[] = {
    {"glPointParameterfEXT", offsetof(ExtensionEntryPoints, glPointParameterfEXT)},
    {"glPointParameterfvEXT", offsetof(ExtensionEntryPoints, glPointParameterfvEXT)},
};
// Four rows set the coordinate for one vertex at a time and the last sets an array pointer, so
// both ways of submitting vertices are ready after one load.
const ExtensionEntryPoint kEntries_GL_EXT_fog_coord[] = {
    {"glFogCoordfEXT", offsetof(ExtensionEntryPoints, glFogCoordfEXT)},
    {"glFogCoordfvEXT", offsetof(ExtensionEntryPoints, glFogCoordfvEXT)},
    {"glFogCoorddEXT", offsetof(ExtensionEntryPoints, glFogCoorddEXT)},
    {"glFogCoorddvEXT", offsetof(ExtensionEntryPoints, glFogCoorddvEXT)},
    {"glFogCoordPointerEXT", offsetof(ExtensionEntryPoints, glFogCoordPointerEXT)},
};
// Seven functions set combiner state and six read it back. The readers count too: if one is
// missing the load fails, even though drawing needs only the setters.
const ExtensionEntryPoint kEntries_GL_NV_register_combiners[] = {
    {"glCombinerParameterfvNV", offsetof(ExtensionEntryPoints, glCombinerParameterfvNV)},
    {"glCombinerParameterfNV", offsetof(ExtensionEntryPoints, glCombinerParameterfNV)},
    {"glCombinerParameterivNV", offsetof(ExtensionEntryPoints, glCombinerParameterivNV)},
    {"glCombinerParameteriNV", offsetof(ExtensionEntryPoints, glCombinerParameteriNV)},
    {"glCombinerInputNV", offsetof(ExtensionEntryPoints, glCombinerInputNV)},
    {"glCombinerOutputNV", offsetof(ExtensionEntryPoints, glCombinerOutputNV)},
    {"glFinalCombinerInputNV", offsetof(ExtensionEntryPoints, glFinalCombinerInputNV)},
    {"glGetCombinerInputParameterfvNV", offsetof(ExtensionEntryPoints, glGetCombinerInputParameterfvNV)},
    {"glGetCombinerInputParameterivNV", offsetof(ExtensionEntryPoints, glGetCombinerInputParameterivNV)},
    {"glGetCombinerOutputParameterfvNV", offsetof(ExtensionEntryPoints, glGetCombinerOutputParameterfvNV)},
    {"glGetCombinerOutputParameterivNV", offsetof(ExtensionEntryPoints, glGetCombinerOutputParameterivNV)},
    {"glGetFinalCombinerInputParameterfvNV", offsetof(ExtensionEntryPoints, glGetFinalCombinerInputParameterfvNV)},
    {"glGetFinalCombinerInputParameterivNV", offsetof(ExtensionEntryPoints, glGetFinalCombinerInputParameterivNV)},
};
// Covers the life of a query from generation to result. The names and types belong to the NV form;
// queries of the ARB extension or core OpenGL are not reached through these members.
const ExtensionEntryPoint kEntries_GL_NV_occlusion_query[] = {
    {"glGenOcclusionQueriesNV", offsetof(ExtensionEntryPoints, glGenOcclusionQueriesNV)},
    {"glDeleteOcclusionQueriesNV", offsetof(ExtensionEntryPoints, glDeleteOcclusionQueriesNV)},
    {"glIsOcclusionQueryNV", offsetof(ExtensionEntryPoints, glIsOcclusionQueryNV)},
    {"glBeginOcclusionQueryNV", offsetof(ExtensionEntryPoints, glBeginOcclusionQueryNV)},
    {"glEndOcclusionQueryNV", offsetof(ExtensionEntryPoints, glEndOcclusionQueryNV)},
    {"glGetOcclusionQueryivNV", offsetof(ExtensionEntryPoints, glGetOcclusionQueryivNV)},
    {"glGetOcclusionQueryuivNV", offsetof(ExtensionEntryPoints, glGetOcclusionQueryuivNV)},
};
// Many names here have a twin in GL_ARB_vertex_program that differs only in the suffix, such as
// glVertexAttrib1dNV and glVertexAttrib1dARB. The suffix is part of both the looked-up name and
// the member, so loading one extension leaves the other's members untouched. Check the suffix in
// both halves when copying rows between the two tables.
const ExtensionEntryPoint kEntries_GL_NV_vertex_program[] = {
    {"glAreProgramsResidentNV", offsetof(ExtensionEntryPoints, glAreProgramsResidentNV)},
    {"glBindProgramNV", offsetof(ExtensionEntryPoints, glBindProgramNV)},
    {"glDeleteProgramsNV", offsetof(ExtensionEntryPoints, glDeleteProgramsNV)},
    {"glExecuteProgramNV", offsetof(ExtensionEntryPoints, glExecuteProgramNV)},
    {"glGenProgramsNV", offsetof(ExtensionEntryPoints, glGenProgramsNV)},
    {"glGetProgramParameterdvNV", offsetof(ExtensionEntryPoints, glGetProgramParameterdvNV)},
    {"glGetProgramParameterfvNV", offsetof(ExtensionEntryPoints, glGetProgramParameterfvNV)},
    {"glGetProgramivNV", offsetof(ExtensionEntryPoints, glGetProgramivNV)},
    {"glGetProgramStringNV", offsetof(ExtensionEntryPoints, glGetProgramStringNV)},
    {"glGetTrackMatrixivNV", offsetof(ExtensionEntryPoints, glGetTrackMatrixivNV)},
    {"glGetVertexAttribdvNV", offsetof(ExtensionEntryPoints, glGetVertexAttribdvNV)},
    {"glGetVertexAttribfvNV", offsetof(ExtensionEntryPoints, glGetVertexAttribfvNV)},
    {"glGetVertexAttribivNV", offsetof(ExtensionEntryPoints, glGetVertexAttribivNV)},
    {"glGetVertexAttribPointervNV", offsetof(ExtensionEntryPoints, glGetVertexAttribPointervNV)},
    {"glIsProgramNV", offsetof(ExtensionEntryPoints, glIsProgramNV)},
    {"glLoadProgramNV", offsetof(ExtensionEntryPoints, glLoadProgramNV)},
    {"glProgramParameter4dNV", offsetof(ExtensionEntryPoints, glProgramParameter4dNV)},
    {"glProgramParameter4dvNV", offsetof(ExtensionEntryPoints, glProgramParameter4dvNV)},
    {"glProgramParameter4fNV", offsetof(ExtensionEntryPoints, glProgramParameter4fNV)},
    {"glProgramParameter4fvNV", offsetof(ExtensionEntryPoints, glProgramParameter4fvNV)},
    {"glProgramParameters4dvNV", offsetof(ExtensionEntryPoints, glProgramParameters4dvNV)},
    {"glProgramParameters4fvNV", offsetof(ExtensionEntryPoints, glProgramParameters4fvNV)},
    {"glRequestResidentProgramsNV", offsetof(ExtensionEntryPoints, glRequestResidentProgramsNV)},
    {"glTrackMatrixNV", offsetof(ExtensionEntryPoints, glTrackMatrixNV)},
    {"glVertexAttribPointerNV", offsetof(ExtensionEntryPoints, glVertexAttribPointerNV)},
    {"glVertexAttrib1dNV", offsetof(ExtensionEntryPoints, glVertexAttrib1dNV)},
    {"glVertexAttrib1dvNV", offsetof(ExtensionEntryPoints, glVertexAttrib1dvNV)},
    {"glVertexAttrib1fNV", offsetof(ExtensionEntryPoints, glVertexAttrib1fNV)},
    {"glVertexAttrib1fvNV", offsetof(ExtensionEntryPoints, glVertexAttrib1fvNV)},
    {"glVertexAttrib1sNV", offsetof(ExtensionEntryPoints, glVertexAttrib1sNV)},
    {"glVertexAttrib1svNV", offsetof(ExtensionEntryPoints, glVertexAttrib1svNV)},
    {"glVertexAttrib2dNV", offsetof(ExtensionEntryPoints, glVertexAttrib2dNV)},
    {"glVertexAttrib2dvNV", offsetof(ExtensionEntryPoints, glVertexAttrib2dvNV)},
    {"glVertexAttrib2fNV", offsetof(ExtensionEntryPoints, glVertexAttrib2fNV)},
    {"glVertexAttrib2fvNV", offsetof(ExtensionEntryPoints, glVertexAttrib2fvNV)},
    {"glVertexAttrib2sNV", offsetof(ExtensionEntryPoints, glVertexAttrib2sNV)},
    {"glVertexAttrib2svNV", offsetof(ExtensionEntryPoints, glVertexAttrib2svNV)},
    {"glVertexAttrib3dNV", offsetof(ExtensionEntryPoints, glVertexAttrib3dNV)},
    {"glVertexAttrib3dvNV", offsetof(ExtensionEntryPoints, glVertexAttrib3dvNV)},
    {"glVertexAttrib3fNV", offsetof(ExtensionEntryPoints, glVertexAttrib3fNV)},
    {"glVertexAttrib3fvNV", offsetof(ExtensionEntryPoints, glVertexAttrib3fvNV)},
    {"glVertexAttrib3sNV", offsetof(ExtensionEntryPoints, glVertexAttrib3sNV)},
    {"glVertexAttrib3svNV", offsetof(ExtensionEntryPoints, glVertexAttrib3svNV)},
    {"glVertexAttrib4dNV", offsetof(ExtensionEntryPoints, glVertexAttrib4dNV)},
    {"glVertexAttrib4dvNV", offsetof(ExtensionEntryPoints, glVertexAttrib4dvNV)},
    {"glVertexAttrib4fNV", offsetof(ExtensionEntryPoints, glVertexAttrib4fNV)},
    {"glVertexAttrib4fvNV", offsetof(ExtensionEntryPoints, glVertexAttrib4fvNV)},
    {"glVertexAttrib4sNV", offsetof(ExtensionEntryPoints, glVertexAttrib4sNV)},
    {"glVertexAttrib4svNV", offsetof(ExtensionEntryPoints, glVertexAttrib4svNV)},
    {"glVertexAttrib4ubNV", offsetof(ExtensionEntryPoints, glVertexAttrib4ubNV)},
    {"glVertexAttrib4ubvNV", offsetof(ExtensionEntryPoints, glVertexAttrib4ubvNV)},
    {"glVertexAttribs1dvNV", offsetof(ExtensionEntryPoints, glVertexAttribs1dvNV)},
    {"glVertexAttribs1fvNV", offsetof(ExtensionEntryPoints, glVertexAttribs1fvNV)},
    {"glVertexAttribs1svNV", offsetof(ExtensionEntryPoints, glVertexAttribs1svNV)},
    {"glVertexAttribs2dvNV", offsetof(ExtensionEntryPoints, glVertexAttribs2dvNV)},
    {"glVertexAttribs2fvNV", offsetof(ExtensionEntryPoints, glVertexAttribs2fvNV)},
    {"glVertexAttribs2svNV", offsetof(ExtensionEntryPoints, glVertexAttribs2svNV)},
    {"glVertexAttribs3dvNV", offsetof(ExtensionEntryPoints, glVertexAttribs3dvNV)},
    {"glVertexAttribs3fvNV", offsetof(ExtensionEntryPoints, glVertexAttribs3fvNV)},
    {"glVertexAttribs3svNV", offsetof(ExtensionEntryPoints, glVertexAttribs3svNV)},
    {"glVertexAttribs4dvNV", offsetof(ExtensionEntryPoints, glVertexAttribs4dvNV)},
    {"glVertexAttribs4fvNV", offsetof(ExtensionEntryPoints, glVertexAttribs4fvNV)},
    {"glVertexAttribs4svNV", offsetof(ExtensionEntryPoints, glVertexAttribs4svNV)},
    {"glVertexAttribs4ubvNV", offsetof(ExtensionEntryPoints, glVertexAttribs4ubvNV)},
};
// Two selector functions plus one glMultiTexCoord for each mix of component count, type and form:
// 4 counts x 4 types (d, f, i, s) x 2 forms (values or array) = 32, so 34 rows. One missing
// variant fails the load, including for a caller that uses only the 2f form.
const ExtensionEntryPoint kEntries_GL_ARB_multitexture[] = {
    {"glActiveTextureARB", offsetof(ExtensionEntryPoints, glActiveTextureARB)},
    {"glClientActiveTextureARB", offsetof(ExtensionEntryPoints, glClientActiveTextureARB)},
    {"glMultiTexCoord1dARB", offsetof(ExtensionEntryPoints, glMultiTexCoord1dARB)},
    {"glMultiTexCoord1dvARB", offsetof(ExtensionEntryPoints, glMultiTexCoord1dvARB)},
    {"glMultiTexCoord1fARB", offsetof(ExtensionEntryPoints, glMultiTexCoord1fARB)},
    {"glMultiTexCoord1fvARB", offsetof(ExtensionEntryPoints, glMultiTexCoord1fvARB)},
    {"glMultiTexCoord1iARB", offsetof(ExtensionEntryPoints, glMultiTexCoord1iARB)},
    {"glMultiTexCoord1ivARB", offsetof(ExtensionEntryPoints, glMultiTexCoord1ivARB)},
    {"glMultiTexCoord1sARB", offsetof(ExtensionEntryPoints, glMultiTexCoord1sARB)},
    {"glMultiTexCoord1svARB", offsetof(ExtensionEntryPoints, glMultiTexCoord1svARB)},
    {"glMultiTexCoord2dARB", offsetof(ExtensionEntryPoints, glMultiTexCoord2dARB)},
    {"glMultiTexCoord2dvARB", offsetof(ExtensionEntryPoints, glMultiTexCoord2dvARB)},
    {"glMultiTexCoord2fARB", offsetof(ExtensionEntryPoints, glMultiTexCoord2fARB)},
    {"glMultiTexCoord2fvARB", offsetof(ExtensionEntryPoints, glMultiTexCoord2fvARB)},
    {"glMultiTexCoord2iARB", offsetof(ExtensionEntryPoints, glMultiTexCoord2iARB)},
    {"glMultiTexCoord2ivARB", offsetof(ExtensionEntryPoints, glMultiTexCoord2ivARB)},
    {"glMultiTexCoord2sARB", offsetof(ExtensionEntryPoints, glMultiTexCoord2sARB)},
    {"glMultiTexCoord2svARB", offsetof(ExtensionEntryPoints, glMultiTexCoord2svARB)},
    {"glMultiTexCoord3dARB", offsetof(ExtensionEntryPoints, glMultiTexCoord3dARB)},
    {"glMultiTexCoord3dvARB", offsetof(ExtensionEntryPoints, glMultiTexCoord3dvARB)},
    {"glMultiTexCoord3fARB", offsetof(ExtensionEntryPoints, glMultiTexCoord3fARB)},
    {"glMultiTexCoord3fvARB", offsetof(ExtensionEntryPoints, glMultiTexCoord3fvARB)},
    {"glMultiTexCoord3iARB", offsetof(ExtensionEntryPoints, glMultiTexCoord3iARB)},
    {"glMultiTexCoord3ivARB", offsetof(ExtensionEntryPoints, glMultiTexCoord3ivARB)},
    {"glMultiTexCoord3sARB", offsetof(ExtensionEntryPoints, glMultiTexCoord3sARB)},
    {"glMultiTexCoord3svARB", offsetof(ExtensionEntryPoints, glMultiTexCoord3svARB)},
    {"glMultiTexCoord4dARB", offsetof(ExtensionEntryPoints, glMultiTexCoord4dARB)},
    {"glMultiTexCoord4dvARB", offsetof(ExtensionEntryPoints, glMultiTexCoord4dvARB)},
    {"glMultiTexCoord4fARB", offsetof(ExtensionEntryPoints, glMultiTexCoord4fARB)},
    {"glMultiTexCoord4fvARB", offsetof(ExtensionEntryPoints, glMultiTexCoord4fvARB)},
    {"glMultiTexCoord4iARB", offsetof(ExtensionEntryPoints, glMultiTexCoord4iARB)},
    {"glMultiTexCoord4ivARB", offsetof(ExtensionEntryPoints, glMultiTexCoord4ivARB)},
    {"glMultiTexCoord4sARB", offsetof(ExtensionEntryPoints, glMultiTexCoord4sARB)},
    {"glMultiTexCoord4svARB", offsetof(ExtensionEntryPoints, glMultiTexCoord4svARB)},
};
// Handles shader and program objects and their uniforms: 11 functions for the objects, 16 for
// uniform scalars and vectors, 3 for matrices and 9 queries, 39 in all. Vertex attributes are not
// covered; their locations come from GL_ARB_vertex_shader and their values from
// GL_ARB_vertex_program, each loaded by its own name.
const ExtensionEntryPoint kEntries_GL_ARB_shader_objects[] = {
    {"glDeleteObjectARB", offsetof(ExtensionEntryPoints, glDeleteObjectARB)},
    {"glGetHandleARB", offsetof(ExtensionEntryPoints, glGetHandleARB)},
    {"glDetachObjectARB", offsetof(ExtensionEntryPoints, glDetachObjectARB)},
    {"glCreateShaderObjectARB", offsetof(ExtensionEntryPoints, glCreateShaderObjectARB)},
    {"glShaderSourceARB", offsetof(ExtensionEntryPoints, glShaderSourceARB)},
    {"glCompileShaderARB", offsetof(ExtensionEntryPoints, glCompileShaderARB)},
    {"glCreateProgramObjectARB", offsetof(ExtensionEntryPoints, glCreateProgramObjectARB)},
    {"glAttachObjectARB", offsetof(ExtensionEntryPoints, glAttachObjectARB)},
    {"glLinkProgramARB", offsetof(ExtensionEntryPoints, glLinkProgramARB)},
    {"glUseProgramObjectARB", offsetof(ExtensionEntryPoints, glUseProgramObjectARB)},
    {"glValidateProgramARB", offsetof(ExtensionEntryPoints, glValidateProgramARB)},
    {"glUniform1fARB", offsetof(ExtensionEntryPoints, glUniform1fARB)},
    {"glUniform2fARB", offsetof(ExtensionEntryPoints, glUniform2fARB)},
    {"glUniform3fARB", offsetof(ExtensionEntryPoints, glUniform3fARB)},
    {"glUniform4fARB", offsetof(ExtensionEntryPoints, glUniform4fARB)},
    {"glUniform1iARB", offsetof(ExtensionEntryPoints, glUniform1iARB)},
    {"glUniform2iARB", offsetof(ExtensionEntryPoints, glUniform2iARB)},
    {"glUniform3iARB", offsetof(ExtensionEntryPoints, glUniform3iARB)},
    {"glUniform4iARB", offsetof(ExtensionEntryPoints, glUniform4iARB)},
    {"glUniform1fvARB", offsetof(ExtensionEntryPoints, glUniform1fvARB)},
    {"glUniform2fvARB", offsetof(ExtensionEntryPoints, glUniform2fvARB)},
    {"glUniform3fvARB", offsetof(ExtensionEntryPoints, glUniform3fvARB)},
    {"glUniform4fvARB", offsetof(ExtensionEntryPoints, glUniform4fvARB)},
    {"glUniform1ivARB", offsetof(ExtensionEntryPoints, glUniform1ivARB)},
    {"glUniform2ivARB", offsetof(ExtensionEntryPoints, glUniform2ivARB)},
    {"glUniform3ivARB", offsetof(ExtensionEntryPoints, glUniform3ivARB)},
    {"glUniform4ivARB", offsetof(ExtensionEntryPoints, glUniform4ivARB)},
    {"glUniformMatrix2fvARB", offsetof(ExtensionEntryPoints, glUniformMatrix2fvARB)},
    {"glUniformMatrix3fvARB", offsetof(ExtensionEntryPoints, glUniformMatrix3fvARB)},
    {"glUniformMatrix4fvARB", offsetof(ExtensionEntryPoints, glUniformMatrix4fvARB)},
    {"glGetObjectParameterfvARB", offsetof(ExtensionEntryPoints, glGetObjectParameterfvARB)},
    {"glGetObjectParameterivARB", offsetof(ExtensionEntryPoints, glGetObjectParameterivARB)},
    {"glGetInfoLogARB", offsetof(ExtensionEntryPoints, glGetInfoLogARB)},
    {"glGetAttachedObjectsARB", offsetof(ExtensionEntryPoints, glGetAttachedObjectsARB)},
    {"glGetUniformLocationARB", offsetof(ExtensionEntryPoints, glGetUniformLocationARB)},
    {"glGetActiveUniformARB", offsetof(ExtensionEntryPoints, glGetActiveUniformARB)},
    {"glGetUniformfvARB", offsetof(ExtensionEntryPoints, glGetUniformfvARB)},
    {"glGetUniformivARB", offsetof(ExtensionEntryPoints, glGetUniformivARB)},
    {"glGetShaderSourceARB", offsetof(ExtensionEntryPoints, glGetShaderSourceARB)},
};
// Holds the calls that set, point to, enable and query generic vertex attributes. Shaders written
// against GL_ARB_vertex_shader take their attributes through the same functions, but that record
// does not list them, so code that feeds attributes to such a shader has to load this extension as
// well. An N after the component count marks the normalising forms, which are separate functions
// from the plain ones: glVertexAttrib4NubvARB and glVertexAttrib4ubvARB must not be swapped.
const ExtensionEntryPoint kEntries_GL_ARB_vertex_program[] = {
    {"glVertexAttrib1dARB", offsetof(ExtensionEntryPoints, glVertexAttrib1dARB)},
    {"glVertexAttrib1dvARB", offsetof(ExtensionEntryPoints, glVertexAttrib1dvARB)},
    {"glVertexAttrib1fARB", offsetof(ExtensionEntryPoints, glVertexAttrib1fARB)},
    {"glVertexAttrib1fvARB", offsetof(ExtensionEntryPoints, glVertexAttrib1fvARB)},
    {"glVertexAttrib1sARB", offsetof(ExtensionEntryPoints, glVertexAttrib1sARB)},
    {"glVertexAttrib1svARB", offsetof(ExtensionEntryPoints, glVertexAttrib1svARB)},
    {"glVertexAttrib2dARB", offsetof(ExtensionEntryPoints, glVertexAttrib2dARB)},
    {"glVertexAttrib2dvARB", offsetof(ExtensionEntryPoints, glVertexAttrib2dvARB)},
    {"glVertexAttrib2fARB", offsetof(ExtensionEntryPoints, glVertexAttrib2fARB)},
    {"glVertexAttrib2fvARB", offsetof(ExtensionEntryPoints, glVertexAttrib2fvARB)},
    {"glVertexAttrib2sARB", offsetof(ExtensionEntryPoints, glVertexAttrib2sARB)},
    {"glVertexAttrib2svARB", offsetof(ExtensionEntryPoints, glVertexAttrib2svARB)},
    {"glVertexAttrib3dARB", offsetof(ExtensionEntryPoints, glVertexAttrib3dARB)},
    {"glVertexAttrib3dvARB", offsetof(ExtensionEntryPoints, glVertexAttrib3dvARB)},
    {"glVertexAttrib3fARB", offsetof(ExtensionEntryPoints, glVertexAttrib3fARB)},
    {"glVertexAttrib3fvARB", offsetof(ExtensionEntryPoints, glVertexAttrib3fvARB)},
    {"glVertexAttrib3sARB", offsetof(ExtensionEntryPoints, glVertexAttrib3sARB)},
    {"glVertexAttrib3svARB", offsetof(ExtensionEntryPoints, glVertexAttrib3svARB)},
    {"glVertexAttrib4NbvARB", offsetof(ExtensionEntryPoints, glVertexAttrib4NbvARB)},
    {"glVertexAttrib4NivARB", offsetof(ExtensionEntryPoints, glVertexAttrib4NivARB)},
    {"glVertexAttrib4NsvARB", offsetof(ExtensionEntryPoints, glVertexAttrib4NsvARB)},
    {"glVertexAttrib4NubARB", offsetof(ExtensionEntryPoints, glVertexAttrib4NubARB)},
    {"glVertexAttrib4NubvARB", offsetof(ExtensionEntryPoints, glVertexAttrib4NubvARB)},
    {"glVertexAttrib4NuivARB", offsetof(ExtensionEntryPoints, glVertexAttrib4NuivARB)},
    {"glVertexAttrib4NusvARB", offsetof(ExtensionEntryPoints, glVertexAttrib4NusvARB)},
    {"glVertexAttrib4bvARB", offsetof(ExtensionEntryPoints, glVertexAttrib4bvARB)},
    {"glVertexAttrib4dARB", offsetof(ExtensionEntryPoints, glVertexAttrib4dARB)},
    {"glVertexAttrib4dvARB", offsetof(ExtensionEntryPoints, glVertexAttrib4dvARB)},
    {"glVertexAttrib4fARB", offsetof(ExtensionEntryPoints, glVertexAttrib4fARB)},
    {"glVertexAttrib4fvARB", offsetof(ExtensionEntryPoints, glVertexAttrib4fvARB)},
    {"glVertexAttrib4ivARB", offsetof(ExtensionEntryPoints, glVertexAttrib4ivARB)},
    {"glVertexAttrib4sARB", offsetof(ExtensionEntryPoints, glVertexAttrib4sARB)},
    {"glVertexAttrib4svARB", offsetof(ExtensionEntryPoints, glVertexAttrib4svARB)},
    {"glVertexAttrib4ubvARB", offsetof(ExtensionEntryPoints, glVertexAttrib4ubvARB)},
    {"glVertexAttrib4uivARB", offsetof(ExtensionEntryPoints, glVertexAttrib4uivARB)},
    {"glVertexAttrib4usvARB", offsetof(ExtensionEntryPoints, glVertexAttrib4usvARB)},
    {"glVertexAttribPointerARB", offsetof(ExtensionEntryPoints, glVertexAttribPointerARB)},
    {"glEnableVertexAttribArrayARB", offsetof(ExtensionEntryPoints, glEnableVertexAttribArrayARB)},
    {"glDisableVertexAttribArrayARB", offsetof(ExtensionEntryPoints, glDisableVertexAttribArrayARB)},
    {"glGetVertexAttribdvARB", offsetof(ExtensionEntryPoints, glGetVertexAttribdvARB)},
    {"glGetVertexAttribfvARB", offsetof(ExtensionEntryPoints, glGetVertexAttribfvARB)},
    {"glGetVertexAttribivARB", offsetof(ExtensionEntryPoints, glGetVertexAttribivARB)},
    {"glGetVertexAttribPointervARB", offsetof(ExtensionEntryPoints, glGetVertexAttribPointervARB)},
};
// Only the functions that deal with attribute names and locations. Compiling and linking need
// GL_ARB_shader_objects, and setting attribute values needs GL_ARB_vertex_program.
const ExtensionEntryPoint kEntries_GL_ARB_vertex_shader[] = {
    {"glBindAttribLocationARB", offsetof(ExtensionEntryPoints, glBindAttribLocationARB)},
    {"glGetActiveAttribARB", offsetof(ExtensionEntryPoints, glGetActiveAttribARB)},
    {"glGetAttribLocationARB", offsetof(ExtensionEntryPoints, glGetAttribLocationARB)},
};
const ExtensionEntryPoint kEntries_GL_EXT_framebuffer_object[] = {
    {"glIsRenderbufferEXT", offsetof(ExtensionEntryPoints, glIsRenderbufferEXT)},
    {"glBindRenderbufferEXT", offsetof(ExtensionEntryPoints, glBindRenderbufferEXT)},
    {"glDeleteRenderbuffersEXT", offsetof(ExtensionEntryPoints, glDeleteRenderbuffersEXT)},
    {"glGenRenderbuffersEXT", offsetof(ExtensionEntryPoints, glGenRenderbuffersEXT)},
    {"glRenderbufferStorageEXT", offsetof(ExtensionEntryPoints, glRenderbufferStorageEXT)},
    {"glGetRenderbufferParameterivEXT", offsetof(ExtensionEntryPoints, glGetRenderbufferParameterivEXT)},
    {"glIsFramebufferEXT", offsetof(ExtensionEntryPoints, glIsFramebufferEXT)},
    {"glBindFramebufferEXT", offsetof(ExtensionEntryPoints, glBindFramebufferEXT)},
    {"glDeleteFramebuffersEXT", offsetof(ExtensionEntryPoints, glDeleteFramebuffersEXT)},
    {"glGenFramebuffersEXT", offsetof(ExtensionEntryPoints, glGenFramebuffersEXT)},
    {"glCheckFramebufferStatusEXT", offsetof(ExtensionEntryPoints, glCheckFramebufferStatusEXT)},
    {"glFramebufferTexture1DEXT", offsetof(ExtensionEntryPoints, glFramebufferTexture1DEXT)},
    {"glFramebufferTexture2DEXT", offsetof(ExtensionEntryPoints, glFramebufferTexture2DEXT)},
    {"glFramebufferTexture3DEXT", offsetof(ExtensionEntryPoints, glFramebufferTexture3DEXT)},
    {"glFramebufferRenderbufferEXT", offsetof(ExtensionEntryPoints, glFramebufferRenderbufferEXT)},
    {"glGetFramebufferAttachmentParameterivEXT", offsetof(ExtensionEntryPoints, glGetFramebufferAttachmentParameterivEXT)},
    {"glGenerateMipmapEXT", offsetof(ExtensionEntryPoints, glGenerateMipmapEXT)},
};
// Includes mapping and reading back along with creation and upload, so success promises the full
// set, not just what static buffers need.
const ExtensionEntryPoint kEntries_GL_ARB_vertex_buffer_object[] = {
    {"glBindBufferARB", offsetof(ExtensionEntryPoints, glBindBufferARB)},
    {"glDeleteBuffersARB", offsetof(ExtensionEntryPoints, glDeleteBuffersARB)},
    {"glGenBuffersARB", offsetof(ExtensionEntryPoints, glGenBuffersARB)},
    {"glIsBufferARB", offsetof(ExtensionEntryPoints, glIsBufferARB)},
    {"glBufferDataARB", offsetof(ExtensionEntryPoints, glBufferDataARB)},
    {"glBufferSubDataARB", offsetof(ExtensionEntryPoints, glBufferSubDataARB)},
    {"glGetBufferSubDataARB", offsetof(ExtensionEntryPoints, glGetBufferSubDataARB)},
    {"glMapBufferARB", offsetof(ExtensionEntryPoints, glMapBufferARB)},
    {"glUnmapBufferARB", offsetof(ExtensionEntryPoints, glUnmapBufferARB)},
    {"glGetBufferParameterivARB", offsetof(ExtensionEntryPoints, glGetBufferParameterivARB)},
    {"glGetBufferPointervARB", offsetof(ExtensionEntryPoints, glGetBufferPointervARB)},
};

// The names the loader knows; one that is absent here fails to load even if the driver lists it. A
// null table with a count of 0 marks an extension handled without functions of its own: the fetch
// loop runs zero times and the driver's list alone decides. To add an extension with functions,
// give ExtensionEntryPoints the members, write a table and add a row here. std::size keeps the
// count in step when a table grows. Names should be unique, since the search stops at the first
// match.
const ExtensionRecord kExtensionRecords[] = {
    {"WGL_ARB_pbuffer", kEntries_WGL_ARB_pbuffer, std::size(kEntries_WGL_ARB_pbuffer)},
    {"WGL_ARB_pixel_format", kEntries_WGL_ARB_pixel_format, std::size(kEntries_WGL_ARB_pixel_format)},
    {"WGL_ARB_render_texture", kEntries_WGL_ARB_render_texture, std::size(kEntries_WGL_ARB_render_texture)},
    {"GL_ARB_multisample", kEntries_GL_ARB_multisample, std::size(kEntries_GL_ARB_multisample)},
    {"GL_NV_fence", kEntries_GL_NV_fence, std::size(kEntries_GL_NV_fence)},
    {"GL_NV_vertex_array_range", kEntries_GL_NV_vertex_array_range, std::size(kEntries_GL_NV_vertex_array_range)},
    {"GL_NV_pixel_data_range", kEntries_GL_NV_pixel_data_range, std::size(kEntries_GL_NV_pixel_data_range)},
    {"GL_EXT_stencil_wrap", nullptr, 0},
    {"GL_ARB_transpose_matrix", kEntries_GL_ARB_transpose_matrix, std::size(kEntries_GL_ARB_transpose_matrix)},
    {"GL_EXT_compiled_vertex_array", kEntries_GL_EXT_compiled_vertex_array, std::size(kEntries_GL_EXT_compiled_vertex_array)},
    {"GL_EXT_texture_filter_anisotropic", nullptr, 0},
    {"GL_EXT_blend_minmax", kEntries_GL_EXT_blend_minmax, std::size(kEntries_GL_EXT_blend_minmax)},
    {"GL_EXT_blend_subtract", nullptr, 0},
    {"GL_ARB_texture_cube_map", nullptr, 0},
    {"GL_ARB_texture_compression", kEntries_GL_ARB_texture_compression, std::size(kEntries_GL_ARB_texture_compression)},
    {"GL_EXT_texture3D", kEntries_GL_EXT_texture3D, std::size(kEntries_GL_EXT_texture3D)},
    {"GL_EXT_paletted_texture", kEntries_GL_EXT_paletted_texture, std::size(kEntries_GL_EXT_paletted_texture)},
    {"GL_EXT_point_parameters", kEntries_GL_EXT_point_parameters, std::size(kEntries_GL_EXT_point_parameters)},
    {"GL_EXT_fog_coord", kEntries_GL_EXT_fog_coord, std::size(kEntries_GL_EXT_fog_coord)},
    {"GL_NV_register_combiners", kEntries_GL_NV_register_combiners, std::size(kEntries_GL_NV_register_combiners)},
    {"GL_NV_occlusion_query", kEntries_GL_NV_occlusion_query, std::size(kEntries_GL_NV_occlusion_query)},
    {"GL_ARB_texture_border_clamp", nullptr, 0},
    {"GL_NV_vertex_program", kEntries_GL_NV_vertex_program, std::size(kEntries_GL_NV_vertex_program)},
    {"GL_ARB_multitexture", kEntries_GL_ARB_multitexture, std::size(kEntries_GL_ARB_multitexture)},
    {"GL_ARB_shader_objects", kEntries_GL_ARB_shader_objects, std::size(kEntries_GL_ARB_shader_objects)},
    {"GL_ARB_vertex_program", kEntries_GL_ARB_vertex_program, std::size(kEntries_GL_ARB_vertex_program)},
    {"GL_ARB_vertex_shader", kEntries_GL_ARB_vertex_shader, std::size(kEntries_GL_ARB_vertex_shader)},
    {"GL_EXT_framebuffer_object", kEntries_GL_EXT_framebuffer_object, std::size(kEntries_GL_EXT_framebuffer_object)},
    {"GL_ARB_vertex_buffer_object", kEntries_GL_ARB_vertex_buffer_object, std::size(kEntries_GL_ARB_vertex_buffer_object)},
};

// What the loader remembers between calls. There is no lock around it, so loads, reads of the
// failure text and the release must not overlap on different threads.
struct LoaderStrings
{
    // Disengaged means the driver has not been asked yet, which an empty string could not tell
    // apart from a driver that lists nothing.
    std::optional<std::string> combined;
    // Failed names, each followed by a space. It grows across calls to LoadExtensions, and a name
    // that fails twice appears twice.
    std::string failures;
};

// Being a local static, the store is built on first use, so a load made during another file's
// static initialisation still finds it ready.
LoaderStrings& LoaderStringStore()
{
    static LoaderStrings s_strings;
    return s_strings;
}

// Building a string_view from a null pointer is undefined, and both glGetString and a caller's
// list may be null; this turns null into empty text.
std::string_view LoaderText(const char* psz)
{
    return psz ? std::string_view(psz) : std::string_view();
}

// Joins the GL and the WGL extension lists so that one search covers both kinds of name. The
// result is kept: a later context with other extensions is still judged by the first one's list
// until FreeLoaderStrings is called. The reference returned is valid until that same call.
const std::string& LoaderCombinedString()
{
    LoaderStrings& strings = LoaderStringStore();
    if (!strings.combined) {
        std::string combined(LoaderText(reinterpret_cast<const char*>(Gl().glGetString(GL_EXTENSIONS))));
        // Keeps the last GL name apart from the first WGL name. Without the space the two would
        // run together and neither would match as a whole token.
        combined += ' ';
        using GetExtensionsString = const char* (*)(HDC);
        // The WGL list is itself obtained through an extension function. If the driver does not
        // offer it, the list holds GL names only and WGL_ names fail to load.
        if (PROC pfn = Gl().wglGetProcAddress("wglGetExtensionsStringARB"))
            combined += LoaderText(reinterpret_cast<GetExtensionsString>(pfn)(wglGetCurrentDC()));
        combined += ' ';
        strings.combined = std::move(combined);
    }
    return *strings.combined;
}

// "GL_VERSION_1_2" to "GL_VERSION_1_5": whether GL_VERSION names that version or a later one.
bool LoaderIsVersionName(std::string_view name, bool* pbSupported)
{
    // The return value says whether the name has this form; the answer about support goes to
    // pbSupported, which is left unwritten on a false return. The prefix has 13 characters, so
    // only names of 14 pass. GL_VERSION_1_1 and GL_VERSION_2_0 are not recognised and are then
    // treated as ordinary extension names.
    constexpr std::string_view kPrefix = "GL_VERSION_1_";
    if (name.size() != kPrefix.size() + 1 || name.substr(0, kPrefix.size()) != kPrefix) return false;
    const char cMinor = name.back();
    if (cMinor < '2' || cMinor > '5') return false;
    const char* pszVersion = reinterpret_cast<const char*>(Gl().glGetString(GL_VERSION));
    // With no version string both numbers stay 0, so every version name counts as unsupported.
    int nMajor = 0;
    int nMinor = 0;
    if (pszVersion) {
        // strtol stops at the first character that is not a digit, which is how the dot is found
        // and how trailing vendor text is ignored. For GL_VERSION_1_4, a driver reporting "1.3.1"
        // gives 1 and 3, and 3 < 4 means no; "1.5.0" gives 5, so yes; "2.1 Mesa" gives major 2,
        // which passes whatever the minor number is.
        char* pEnd = nullptr;
        nMajor = static_cast<int>(std::strtol(pszVersion, &pEnd, 10));
        if (pEnd && *pEnd == '.') nMinor = static_cast<int>(std::strtol(pEnd + 1, nullptr, 10));
    }
    *pbSupported = nMajor > 1 || (nMajor == 1 && nMinor >= cMinor - '0');
    return true;
}

// Asks the driver for each function of the record and stops at the first it cannot supply. Members
// written before that point keep their new values, so a non-null member does not prove that its
// whole extension loaded; the return value does. A record without functions returns true at once.
bool LoaderFetchEntryPoints(const ExtensionRecord& record)
{
    for (size_t i = 0; i < record.nEntryPoints; ++i) {
        const ExtensionEntryPoint& entry = record.pEntryPoints[i];
        PROC pfn = Gl().wglGetProcAddress(entry.pszName);
        if (!pfn) return false;
        // The members have many different function pointer types, so the address is copied as
        // bytes to the member's offset instead of being assigned through a cast. This relies on
        // each member being a function pointer of the same size as PROC.
        std::memcpy(reinterpret_cast<char*>(&g_ext) + entry.uOffset, &pfn, sizeof pfn);
    }
    return true;
}

// The checks run in a fixed order. A version name is settled by GL_VERSION alone and fetches
// nothing, so its success fills no member of g_ext.
bool LoaderLoadOne(std::string_view name)
{
    bool bVersion = false;
    if (LoaderIsVersionName(name, &bVersion)) return bVersion;
    // The list is consulted before any function is fetched, because a driver may return a non-null
    // address for a function whose extension it does not support.
    if (!ExtensionListHasToken(LoaderCombinedString(), name)) return false;
    // The name is a slice of a longer list and has no terminator, so it is copied to get a C
    // string. The copy dies at the end of this statement, which is harmless as the record found
    // points into the static table.
    const ExtensionRecord* pRecord = FindExtensionRecord(std::string(name).c_str());
    return pRecord && LoaderFetchEntryPoints(*pRecord);
}

}  // namespace

// Finds the name as a whole space-delimited word, since many extension names begin with another
// one's name. Searching "GL_EXT_texture3D GL_EXT_texture" for "GL_EXT_texture" first hits position
// 0, where the next character is '3', and is rejected; the search resumes at 1 and hits position
// 17, which follows a space and ends the list, so the answer is true.
bool ExtensionListHasToken(std::string_view list, std::string_view name)
{
    // An empty name would be found at every position and could pass as a token between two spaces.
    if (name.empty()) return false;
    // Resuming one character further, not after the rejected hit, means that no overlapping match
    // is skipped.
    for (size_t at = list.find(name); at != std::string_view::npos; at = list.find(name, at + 1)) {
        const bool bStarts = at == 0 || list[at - 1] == ' ';
        const size_t end = at + name.size();
        const bool bEnds = end == list.size() || list[end] == ' ';
        if (bStarts && bEnds) return true;
    }
    return false;
}

// A linear search by exact, case-sensitive name. A null or unknown name gives null; otherwise the
// pointer refers to the constant table, so it stays valid and must not be freed.
const ExtensionRecord* FindExtensionRecord(const char* pszName)
{
    for (const ExtensionRecord& record : kExtensionRecords)
        if (pszName && std::strcmp(record.pszName, pszName) == 0) return &record;
    return nullptr;
}

// Tries every name even after one fails, so the failure text lists all that are missing and the
// other extensions are still loaded. The result is true only if each name succeeded; a null, empty
// or all-space list has nothing to fail and gives true.
bool LoadExtensions(const char* pszNames)
{
    bool bAll = true;
    std::string_view names = LoaderText(pszNames);
    while (!names.empty()) {
        const size_t end = names.find(' ');
        const std::string_view name = names.substr(0, end);
        // At the last name find gives npos: substr then takes everything that is left, and the
        // remainder must be set to empty explicitly, because npos + 1 wraps to 0 and would start
        // the same name again.
        names = end == std::string_view::npos ? std::string_view() : names.substr(end + 1);
        // Leading, trailing or doubled spaces produce empty names: "A  B" splits into "A", "" and
        // "B". They are skipped, not counted as failures.
        if (name.empty()) continue;
        if (!LoaderLoadOne(name)) {
            bAll = false;
            LoaderStringStore().failures.append(name).append(" ");
        }
    }
    return bAll;
}

// The text covers all loads since the start or the last FreeLoaderStrings, and is empty, not null,
// when nothing failed. The pointer belongs to the store and may be invalidated by the next failed
// load or by FreeLoaderStrings, so copy the text to keep it.
const char* GetLoadFailures()
{
    return LoaderStringStore().failures.c_str();
}

// Drops the driver's list and the failure text but leaves g_ext alone, so loaded functions remain
// usable. The next load of an extension name asks the driver again, which makes this the way to
// refresh the list after changing to a different context.
void FreeLoaderStrings()
{
    LoaderStrings& strings = LoaderStringStore();
    strings.combined.reset();
    // Swapping with an empty temporary hands the old buffer over to be freed at the end of the
    // statement; clear() would usually keep the memory.
    std::string().swap(strings.failures);
}

}  // namespace port::gl
