// The scripts' render-state functions: transforms, clears, scene begin and end, texture
// matrices, lights switched on and off, global ambient, specular, fog, the drawing, texture-stage
// and blending presets, the clip plane and the explicit pushes and pops.  Each native carries
// its script name; register_render_state.cpp registers them under their script declarations.
//
// "Tracked" changes go through state_trackers.h and are undone when the entry point's states
// are popped; fog, fill mode, the depth bias and the clip plane go straight to the device.
// Stages outside 0-3, lights outside 0-7 and pops without a mark are refused with a warning
// (rejection_report.h) and change nothing.
#pragma once

#include "scriptlib/math_types.h"

void getWorldMatrix(matrix4& out);
void getViewMatrix(matrix4& out);
void getProjectionMatrix(matrix4& out);
void setWorldMatrix(const matrix4& in);
void setClearColor(const color& in);
void clearZBuffer();
void DXbeginScene();
void DXendScene();
void clearColorBuffer(const color& in);
void clearAllBuffers(const color& in);
void setTextureMatrix(int stage, const matrix4& in);
void enableTextureMatrix(int stage, int on);
void enableLight(int index, int on);
void setGlobalAmbient(const color& in);
void setSpecularEnabled(int on);
void enableFog(const color& in, const float& start, const float& end);
void disableFog();
void drawOp_enableZ(int on);
void drawOp_enableZwrite(int on);
void drawOp_CCWCull();
void drawOp_CWCull();
void drawOp_noCull();
void drawOp_setWireframe(int on);
void drawOp_clipPlane(int on, int plane, float a, float b, float c, float d);
void pushRenderState();
void popRenderState();
void pushTextureStageState(int stage);
void popTextureStageState(int stage);

void textureOp_null();
void textureOp_stdLighting();
void textureOp_modulate(int scale, float factor);
void textureOp_customColorStage(int stage, int op, int arg1, int arg2, int result);
void textureOp_customAlphaStage(int stage, int op, int arg1, int arg2);

void blendOp_colorBurn();
void blendOp_2stageModulateAlpha();
void blendOp_null();
void blendOp_additiveBlending();
void blendOp_additiveBlendingNoSaturate();
void blendOp_additiveBlendingFactor(float factor);
void blendOp_blend(float factor);
void blendOp_alphaDecal(float factor);
void blendOp_writeAlphaValue(float factor);
void blendOp_decalTargetAlpha();
