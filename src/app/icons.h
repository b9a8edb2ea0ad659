#pragma once

#include <imgui.h>

#include "app/palette.h"

namespace quorvale::app {

// The screens' icons, drawn rather than loaded so that each state has a shape of its own besides its colour. Each is
// centred on `c`, about `r` from the centre to its edge.
// A tick; `fill` below 1 draws part of its stroke, as a tick being made.
void IconTick(ImDrawList* d, ImVec2 c, float r, ImU32 colour, float fill = 1.0F);
void IconCross(ImDrawList* d, ImVec2 c, float r, ImU32 colour);
// A hooked arrow turning back to the left: take the last change back.
void IconUndo(ImDrawList* d, ImVec2 c, float r, ImU32 colour);
void IconArrowUp(ImDrawList* d, ImVec2 c, float r, ImU32 colour);
void IconArrowDown(ImDrawList* d, ImVec2 c, float r, ImU32 colour);
void IconLightning(ImDrawList* d, ImVec2 c, float r, ImU32 colour);
void IconLock(ImDrawList* d, ImVec2 c, float r, ImU32 colour);
void IconStar(ImDrawList* d, ImVec2 c, float r, ImU32 colour);
void IconVehicle(ImDrawList* d, ImVec2 c, float r, ImU32 colour);
void IconCompass(ImDrawList* d, ImVec2 c, float r, ImU32 colour);
void IconCrown(ImDrawList* d, ImVec2 c, float r, ImU32 colour);
void IconClock(ImDrawList* d, ImVec2 c, float r, ImU32 colour);
void IconInfinity(ImDrawList* d, ImVec2 c, float r, ImU32 colour);
// A gear with a hole of the colour beneath it.
void IconGear(ImDrawList* d, ImVec2 c, float r, ImU32 colour, ImU32 hole);
// A road in perspective with its middle line.
void IconRoad(ImDrawList* d, ImVec2 c, float r, ImU32 colour, ImU32 line);
void IconRoutes(ImDrawList* d, ImVec2 c, float r, ImU32 colour);
void IconBin(ImDrawList* d, ImVec2 c, float r, ImU32 colour);

// Road mode's markers, standing on `foot` and raised by `lift` as they bob.
// The start marker: a flag on a pole over a ring on the cell.
void StartMarker(ImDrawList* d, ImVec2 foot, float r, float lift);
// The target marker: a pin whose point stands on the cell.
void TargetMarker(ImDrawList* d, ImVec2 foot, float r, float lift);

}  // namespace quorvale::app
