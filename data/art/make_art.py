#!/usr/bin/env python3
"""Draws the game's pictures: every "art/..." path that data/content and data/Save name.

Buildings and resources are written as flat SVG; vehicles as PNG, drawn as SVG first and rasterised through
SDL_image (the same library the game loads pictures with), so no other image tool is needed. Road tiles, the
building plots and the highlight marker are drawn by the game itself from their names and are skipped here.

Run from anywhere: python3 data/art/make_art.py [--check]. With --check it only lists paths with no picture.
"""
import colorsys
import ctypes
import ctypes.util
import hashlib
import json
import math
import os
import re
import sys

ART = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.dirname(ART)

INK = "#2b3a42"
WALL = "#f4efe4"
WALL_SHADE = "#ddd5c4"
GLASS = "#8fd8ec"
SHADOW = "#000000"

# --------------------------------------------------------------------------------------------------------------
# Shapes


def rect(x, y, w, h, fill, r=4, stroke=INK, sw=4):
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="{fill}" '
            f'stroke="{stroke}" stroke-width="{sw}"/>')


def poly(points, fill, stroke=INK, sw=4):
    pts = " ".join(f"{x:.1f},{y:.1f}" for x, y in points)
    return f'<polygon points="{pts}" fill="{fill}" stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round"/>'


def circle(cx, cy, r, fill, stroke=INK, sw=4):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}" stroke="{stroke}" stroke-width="{sw}"/>'


def ellipse(cx, cy, rx, ry, fill, stroke="none", sw=0, opacity=1.0):
    return (f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{fill}" stroke="{stroke}" '
            f'stroke-width="{sw}" fill-opacity="{opacity}"/>')


def line(x1, y1, x2, y2, stroke=INK, sw=4):
    return (f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="{stroke}" stroke-width="{sw}" '
            f'stroke-linecap="round"/>')


def path(d, fill="none", stroke=INK, sw=4):
    return (f'<path d="{d}" fill="{fill}" stroke="{stroke}" stroke-width="{sw}" stroke-linecap="round" '
            f'stroke-linejoin="round"/>')


def svg(size, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
            f'viewBox="0 0 {size} {size}">{"".join(body)}</svg>\n')


def windows(x, y, cols, rows, w=14, h=14, gap=8):
    out = []
    for r in range(rows):
        for c in range(cols):
            out.append(rect(x + c * (w + gap), y + r * (h + gap), w, h, GLASS, r=2, sw=3))
    return out


def ground():
    # The plot the building stands on: a soft shadow and a paved slab, 3 hexes wide at the bottom of the picture.
    return [ellipse(128, 222, 118, 22, SHADOW, opacity=0.18),
            poly([(22, 214), (60, 196), (196, 196), (234, 214), (196, 232), (60, 232)], "#cfc6b0", sw=3)]


def block(x, y, w, h, roof, windows_cols=0, windows_rows=0):
    out = [rect(x, y, w, h, WALL), rect(x - 4, y - 12, w + 8, 14, roof, r=4)]
    if windows_cols:
        gap = 8
        ww = (w - 16 - gap * (windows_cols - 1)) / windows_cols
        out += windows(x + 8, y + 12, windows_cols, windows_rows, w=ww, gap=gap)
    return out


# --------------------------------------------------------------------------------------------------------------
# Buildings: each draws its body above the plot, in a 256 square.


def central_control(c):
    return (block(44, 120, 168, 80, c, 5, 2) +
            [rect(102, 58, 52, 70, WALL), *windows(112, 70, 2, 2), path("M 98 60 Q 128 20 158 60 Z", c),
             line(128, 34, 128, 10), poly([(128, 10), (152, 17), (128, 24)], "#f7c948", sw=3),
             rect(112, 170, 32, 30, "#6b4b3a", r=3)])


def storage_level(c):
    colors = [c, "#3d7fd1", "#f7c948", "#4fb477"]
    out = []
    for i, (x, y) in enumerate([(40, 150), (100, 150), (160, 150), (70, 102), (130, 102), (100, 54)]):
        col = colors[i % len(colors)]
        out += [rect(x, y, 58, 46, col, r=4)]
        out += [line(x + 14, y + 8, x + 14, y + 38, INK, 3), line(x + 29, y + 8, x + 29, y + 38, INK, 3),
                line(x + 44, y + 8, x + 44, y + 38, INK, 3)]
    return out


def storage(c):
    return [rect(40, 110, 176, 90, WALL), path("M 34 116 Q 128 40 222 116 Z", c),
            rect(96, 140, 64, 60, WALL_SHADE, r=3), line(96, 156, 160, 156, INK, 3), line(96, 172, 160, 172, INK, 3),
            line(96, 188, 160, 188, INK, 3), *windows(52, 130, 2, 1, w=18, h=16), *windows(176, 130, 1, 1, w=18, h=16),
            rect(186, 176, 22, 22, "#c9a26b", r=2, sw=3), rect(48, 176, 22, 22, "#c9a26b", r=2, sw=3)]


def house(c):
    out = []
    for x, y, w in [(34, 128, 90), (132, 108, 92)]:
        out += [rect(x, y, w, 200 - y, WALL), poly([(x - 8, y + 4), (x + w / 2, y - 44), (x + w + 8, y + 4)], c),
                *windows(x + 12, y + 16, 2, 1, w=22, h=20, gap=w - 68), rect(x + w / 2 - 12, 200 - 34, 24, 34,
                                                                          "#6b4b3a", r=3)]
    out += [rect(178, 44, 16, 34, "#a35a4a", r=2, sw=3)]
    return out


def power_station(c):
    return [rect(36, 130, 120, 70, WALL), rect(32, 120, 128, 14, c),
            *windows(48, 146, 4, 1, w=16, h=16, gap=10),
            poly([(168, 200), (176, 70), (212, 70), (220, 200)], WALL_SHADE),
            rect(170, 60, 48, 14, c, r=3), ellipse(196, 44, 22, 12, "#ffffff", INK, 3, 0.9),
            poly([(92, 62), (74, 100), (92, 100), (80, 126), (112, 88), (94, 88), (106, 62)], "#f7c948", sw=3)]


def garage(c):
    out = [rect(30, 112, 196, 88, WALL), rect(24, 100, 208, 18, c, r=5)]
    for x in (44, 136):
        out += [rect(x, 130, 76, 70, "#9aa7b0", r=3)]
        out += [line(x + 4, 130 + k, x + 72, 130 + k, INK, 3) for k in (16, 32, 48)]
    out += [circle(128, 84, 14, "#f7c948", sw=3), line(128, 70, 128, 98, INK, 3), line(114, 84, 142, 84, INK, 3)]
    return out


def mining_iron(c):
    return [poly([(60, 200), (100, 40), (156, 40), (196, 200)], "none", INK, 6),
            line(80, 120, 176, 120, INK, 5), line(70, 160, 186, 160, INK, 5), line(100, 40, 176, 160, INK, 4),
            line(156, 40, 80, 160, INK, 4), circle(128, 40, 22, WALL_SHADE), circle(128, 40, 6, INK, sw=0),
            rect(98, 150, 60, 50, c, r=4),
            poly([(170, 200), (196, 162), (214, 170), (236, 200)], "#9a5b3c", sw=3),
            circle(200, 182, 5, "#d97b52", sw=0), circle(216, 190, 4, "#d97b52", sw=0)]


def oil_platform(c):
    return [rect(40, 176, 176, 24, "#5b6670", r=4),
            line(70, 176, 104, 60, INK, 6), line(138, 176, 104, 60, INK, 6), line(80, 140, 128, 140, INK, 4),
            path("M 40 66 L 176 52", stroke=c, sw=14), circle(108, 60, 10, WALL_SHADE, sw=3),
            path("M 40 66 Q 28 78 40 96 L 52 96 Q 44 80 52 70 Z", c, sw=3),
            line(46, 96, 46, 176, INK, 4),
            rect(160, 130, 46, 46, "#2f3338", r=6), line(160, 146, 206, 146, "#f7c948", 4)]


def smeltery(c):
    return [rect(44, 118, 150, 82, "#b8a89a"), rect(40, 108, 158, 14, c),
            path("M 88 200 L 88 160 Q 118 130 148 160 L 148 200 Z", "#ff9a3c"),
            path("M 100 200 L 100 168 Q 118 150 136 168 L 136 200 Z", "#ffd166", sw=0),
            rect(168, 30, 30, 90, "#8a7a6e", r=3), rect(164, 24, 38, 12, c, r=3),
            ellipse(196, 14, 20, 9, "#cfcfcf", INK, 3, 0.9), *windows(56, 132, 1, 1, w=18, h=18)]


def oil_refining(c):
    return [rect(36, 120, 64, 80, WALL, r=10), ellipse(68, 120, 32, 10, WALL_SHADE, INK, 4),
            rect(110, 136, 56, 64, WALL, r=10), ellipse(138, 136, 28, 9, WALL_SHADE, INK, 4),
            rect(182, 40, 30, 160, "#9aa7b0", r=6), rect(176, 70, 42, 10, c, r=3), rect(176, 120, 42, 10, c, r=3),
            path("M 100 170 L 110 170 M 166 170 L 182 170", sw=6), line(68, 110, 68, 86, INK, 4),
            path("M 68 86 L 196 86", stroke=c, sw=6), rect(46, 150, 44, 12, c, r=3), rect(118, 166, 40, 12, c, r=3)]


def water_bridge(c):
    return [path("M 18 214 Q 128 190 238 214 L 238 232 L 18 232 Z", "#5bb8e6", sw=3),
            path("M 24 150 L 232 150 L 232 166 L 24 166 Z", WALL_SHADE),
            path("M 40 166 L 40 206 M 216 166 L 216 206", sw=10),
            path("M 40 166 Q 128 230 216 166", sw=8),
            line(24, 150, 24, 112, INK, 5), line(232, 150, 232, 112, INK, 5),
            path("M 24 114 Q 128 170 232 114", stroke=c, sw=6),
            *[line(x, 150, x, 114 + 56 * (1 - ((x - 128) / 104) ** 2) * 0.9, INK, 3) for x in (64, 96, 128, 160, 192)]]


def water_factory(c):
    return [rect(36, 130, 110, 70, WALL), rect(32, 120, 118, 14, c), *windows(48, 146, 3, 1, w=20, h=18, gap=12),
            rect(156, 80, 64, 120, "#cfe9f5", r=14), ellipse(188, 80, 32, 10, "#a9d8ee", INK, 4),
            path("M 188 106 Q 172 132 176 146 Q 188 164 200 146 Q 204 132 188 106 Z", "#3d9ad1", sw=3),
            path("M 146 176 L 156 176", sw=8)]


def exploration_lab(c):
    return [rect(44, 136, 168, 64, WALL), rect(40, 126, 176, 14, c),
            path("M 70 130 Q 128 40 186 130 Z", "#d9d2f0"), path("M 128 60 L 128 130", sw=3),
            rect(118, 64, 44, 18, "#5b6670", r=4), *windows(60, 150, 5, 1, w=16, h=16, gap=9),
            line(200, 126, 200, 70, INK, 4), path("M 184 64 Q 200 88 222 70", "#ffffff", sw=3)]


def research_center(c):
    return (block(40, 112, 176, 88, c, 5, 2) +
            [circle(128, 62, 34, "#ffffff"),
             path("M 118 40 L 118 60 L 104 84 L 152 84 L 138 60 L 138 40 Z", "#a6e3b8", sw=3),
             line(114, 40, 142, 40, INK, 4), rect(112, 170, 32, 30, "#6b4b3a", r=3)])


def universal_storage(c):
    colors = [c, "#3d7fd1", "#f7c948"]
    out = []
    for i, x in enumerate((40, 100, 160)):
        out += [rect(x, 100, 56, 100, WALL, r=6), poly([(x - 4, 104), (x + 28, 68), (x + 60, 104)], colors[i]),
                line(x + 6, 130, x + 50, 130, INK, 3), line(x + 6, 160, x + 50, 160, INK, 3)]
    return out


def poi(c):
    return [rect(44, 110, 26, 90, "#d8d0c0"), rect(38, 100, 38, 12, "#c6bca8"),
            rect(186, 140, 26, 60, "#d8d0c0"), rect(180, 130, 38, 12, "#c6bca8"),
            rect(96, 176, 64, 24, "#c6bca8"),
            poly([(128, 60), (150, 110), (128, 170), (106, 110)], c),
            poly([(128, 60), (150, 110), (128, 120)], "#ffffff", "none", 0),
            ellipse(128, 112, 56, 70, c, opacity=0.18)]


def workshop(c):
    return (block(40, 116, 150, 84, c, 3, 1) +
            [path("M 36 118 L 60 84 L 84 118 L 108 84 L 132 118 L 156 84 L 180 118", "#d9d2c4", sw=4),
             rect(96, 160, 48, 40, "#6b4b3a", r=3),
             *[g.replace("<polygon", '<polygon transform="translate(146 98) scale(0.6)"')
               .replace("<circle", '<circle transform="translate(146 98) scale(0.6)"') for g in gear("#f2b134")]])


def tree_felling(c):
    out = []
    for x, y, r in ((58, 120, 30), (96, 96, 34), (200, 110, 28)):
        out += [rect(x - 6, y + r - 6, 12, 200 - y - r + 6, "#8a5a34", r=2, sw=3), circle(x, y, r, c)]
    out += [rect(118, 136, 80, 64, "#d9a86c"), poly([(110, 140), (158, 104), (206, 140)], "#a35a4a"),
            rect(146, 168, 22, 32, "#6b4b3a", r=2),
            *[rect(30 + 22 * k, 184, 20, 16, "#c08850", r=8, sw=3) for k in range(3)]]
    return out


def generic_building(c):
    return block(50, 110, 156, 90, c, 4, 2) + [rect(110, 164, 36, 36, "#6b4b3a", r=3)]


BUILDINGS = {
    "centralcontrol": (central_control, "#2fa4a9"),
    "storagelevel": (storage_level, "#e0574f"),
    "storage": (storage, "#f28c38"),
    "house": (house, "#e0574f"),
    "powerstation": (power_station, "#f2b134"),
    "garage": (garage, "#3d7fd1"),
    "miningiron": (mining_iron, "#c0683f"),
    "oilplatform": (oil_platform, "#7a58c2"),
    "smeltery": (smeltery, "#d9534f"),
    "oilrefining": (oil_refining, "#7a58c2"),
    "waterbridge": (water_bridge, "#2fa4a9"),
    "waterfactory": (water_factory, "#3d9ad1"),
    "explorationlab": (exploration_lab, "#8e6bd6"),
    "researchcenter": (research_center, "#4fb477"),
    "universalstorage": (universal_storage, "#4fb477"),
    "poi": (poi, "#b06bd6"),
    "workshop": (workshop, "#c0683f"),
    "treefelling": (tree_felling, "#4fb477"),
}


def hashed_color(stem):
    hue = int(hashlib.sha1(stem.encode()).hexdigest()[:2], 16) / 256.0
    r, g, b = colorsys.hls_to_rgb(hue, 0.58, 0.6)
    return f"#{round(r * 255):02x}{round(g * 255):02x}{round(b * 255):02x}"


def construction(color):
    # The foundation with scaffolding and a crane, flagged in the building's colour.
    out = [rect(46, 170, 164, 30, "#b8ae98", r=3)]
    for x in (56, 96, 136, 176):
        out += [line(x, 170, x, 104, "#8a6a4a", 5)]
    out += [line(52, 104, 204, 104, "#8a6a4a", 5), line(52, 138, 204, 138, "#8a6a4a", 5),
            line(56, 170, 96, 104, "#8a6a4a", 3), line(136, 170, 176, 104, "#8a6a4a", 3),
            rect(70, 150, 30, 20, "#c96a4a", r=2, sw=3), rect(104, 150, 30, 20, "#c96a4a", r=2, sw=3),
            rect(88, 130, 30, 20, "#c96a4a", r=2, sw=3),
            line(220, 200, 220, 40, "#f7c948", 8), line(120, 44, 232, 44, "#f7c948", 8),
            line(150, 44, 150, 86, INK, 3), rect(140, 86, 20, 12, "#9aa7b0", r=2, sw=3),
            poly([(220, 40), (240, 46), (220, 52)], color, sw=3)]
    return out


def building_svg(stem, variant):
    # A building without its own drawing yet still gets a picture of its own colour.
    draw, color = BUILDINGS.get(stem, (generic_building, hashed_color(stem)))
    body = construction(color) if variant == "base" else draw(color)
    if variant == "icon":
        return svg(256, [rect(8, 8, 240, 240, color, r=48, stroke="none", sw=0),
                         rect(20, 20, 216, 216, "#ffffff", r=40, stroke="none", sw=0),
                         '<g transform="translate(16 8) scale(0.875)">', *ground(), *body, "</g>"])
    if variant == "large":
        return svg(256, [circle(128, 128, 120, color, "none", 0).replace("/>", ' fill-opacity="0.22"/>'),
                         *ground(), *body])
    return svg(256, ground() + body)


def poi_icon(level):
    color = ["#b06bd6", "#3d9ad1", "#f2b134"][level % 3]
    return svg(256, [rect(8, 8, 240, 240, color, r=48, stroke="none", sw=0),
                     poly([(128, 36), (190, 128), (128, 220), (66, 128)], "#ffffff"),
                     *[circle(128 - 24 * (level - 1) + 48 * i, 128, 14, color) for i in range(level)]])


# --------------------------------------------------------------------------------------------------------------
# Resources: 128 square icons, one shape per family in the resource's colour.


def rock(c, speck):
    return [poly([(24, 84), (36, 44), (70, 28), (104, 42), (110, 88), (80, 104), (40, 102)], c),
            poly([(36, 44), (70, 28), (64, 58)], "#ffffff", "none", 0).replace("/>", ' fill-opacity="0.35"/>'),
            circle(56, 72, 8, speck, sw=3), circle(84, 60, 6, speck, sw=3), circle(78, 86, 5, speck, sw=3)]


def ingot(c):
    bar = lambda y: poly([(20, y + 26), (34, y), (94, y), (108, y + 26)], c)  # noqa: E731
    return [bar(70), bar(40), poly([(38, 44), (90, 44), (86, 52), (42, 52)], "#ffffff", "none", 0)
            .replace("/>", ' fill-opacity="0.4"/>')]


def wire(c):
    return [rect(30, 30, 68, 68, "#c9a26b", r=10), ellipse(64, 64, 26, 26, c, INK, 4),
            *[ellipse(64, 64, r, r, "none", INK, 2) for r in (18, 10)], path("M 90 64 Q 112 70 108 100", stroke=c, sw=6)]


def drop(c):
    return [path("M 64 14 Q 26 64 32 84 Q 40 114 64 114 Q 88 114 96 84 Q 102 64 64 14 Z", c),
            path("M 50 78 Q 48 94 62 100", stroke="#ffffff", sw=6)]


def curls(c):
    return [path("M 24 90 Q 40 40 64 70 Q 84 96 100 50", stroke=c, sw=12),
            path("M 24 90 Q 40 40 64 70 Q 84 96 100 50", stroke=INK, sw=2),
            path("M 30 40 Q 50 20 60 44", stroke=c, sw=10), path("M 70 104 Q 90 118 104 94", stroke=c, sw=10)]


def gear(c, inner="#ffffff"):
    teeth = []
    for k in range(8):
        a = k * math.pi / 4
        teeth.append(poly([(64 + 34 * math.cos(a - 0.22), 64 + 34 * math.sin(a - 0.22)),
                           (64 + 48 * math.cos(a - 0.14), 64 + 48 * math.sin(a - 0.14)),
                           (64 + 48 * math.cos(a + 0.14), 64 + 48 * math.sin(a + 0.14)),
                           (64 + 34 * math.cos(a + 0.22), 64 + 34 * math.sin(a + 0.22))], c, sw=3))
    return teeth + [circle(64, 64, 36, c), circle(64, 64, 14, inner)]


def chip(c):
    out = [rect(30, 30, 68, 68, c, r=8)]
    for k in range(4):
        out += [line(40 + 16 * k, 30, 40 + 16 * k, 16, INK, 4), line(40 + 16 * k, 98, 40 + 16 * k, 112, INK, 4),
                line(30, 40 + 16 * k, 16, 40 + 16 * k, INK, 4), line(98, 40 + 16 * k, 112, 40 + 16 * k, INK, 4)]
    return out + [rect(46, 46, 36, 36, "#ffffff", r=4, sw=3)]


def block_stack(c):
    return [rect(18, 70, 44, 36, c, r=3), rect(66, 70, 44, 36, c, r=3), rect(42, 32, 44, 36, c, r=3)]


def pile(c):
    return [path("M 14 104 Q 40 40 64 36 Q 88 40 114 104 Z", c),
            *[circle(x, y, 4, INK, sw=0) for x, y in ((44, 80), (64, 60), (82, 84), (60, 92), (92, 98))]]


def flask(c, kind):
    if kind == "erlenmeyer":
        return [path("M 52 20 L 52 50 L 24 104 L 104 104 L 76 50 L 76 20 Z", "#ffffff"),
                path("M 38 76 L 90 76 L 104 104 L 24 104 Z", c), line(46, 20, 82, 20)]
    if kind == "claisen":
        return [circle(54, 80, 32, "#ffffff"), path("M 30 88 Q 54 120 78 88 Z", c), path("M 54 48 L 54 18"),
                path("M 70 54 L 104 34 L 108 44")]
    return [path("M 48 18 L 80 18 L 72 90 L 56 90 Z", "#ffffff"), path("M 56 60 L 72 60 L 72 90 L 56 90 Z", c),
            path("M 40 110 L 88 110 M 64 90 L 64 110")]


def log_icon(c):
    return [rect(16, 44, 90, 44, c, r=22), ellipse(102, 66, 16, 22, "#e8c48e", INK, 4),
            ellipse(102, 66, 8, 12, "none", INK, 2)]


def planks(c):
    return [rect(14, 30, 100, 18, c, r=3), rect(14, 54, 100, 18, c, r=3), rect(14, 78, 100, 18, c, r=3)]


def leaf(c):
    return [path("M 24 104 Q 20 30 104 24 Q 100 104 24 104 Z", c), path("M 28 100 Q 60 64 96 30", sw=4)]


def person(c):
    return [circle(64, 40, 20, c), path("M 24 112 Q 24 70 64 70 Q 104 70 104 112 Z", c)]


def bolt(c):
    return [poly([(72, 10), (30, 70), (60, 70), (48, 118), (98, 50), (66, 50), (82, 10)], c)]


def bank(c):
    return [circle(64, 64, 48, c), circle(64, 64, 34, "none", INK, 3),
            path("M 64 40 L 64 88 M 78 50 Q 64 40 52 50 Q 44 62 64 64 Q 84 66 76 78 Q 64 90 50 80", sw=6)]


def any_slot(c):
    return [rect(20, 20, 88, 88, "#ffffff", r=16), path("M 64 40 L 64 88 M 40 64 L 88 64", stroke=c, sw=12)]


def glass_pane(c):
    return [poly([(30, 20), (98, 20), (98, 108), (30, 108)], c),
            path("M 44 40 L 60 28 M 44 60 L 76 32", stroke="#ffffff", sw=6)]


def bar(c):
    return [rect(16, 50, 96, 28, c, r=12), rect(24, 56, 40, 6, "#ffffff", r=3, stroke="none", sw=0)]


def roll(c):
    return [rect(20, 34, 76, 64, c, r=8), ellipse(96, 66, 14, 32, "#ffffff", INK, 4),
            *[line(36 + 14 * k, 34, 36 + 14 * k, 98, INK, 2) for k in range(4)]]


def millstone(c):
    return [circle(64, 64, 46, c), circle(64, 64, 12, "#ffffff"),
            *[line(64 + 16 * math.cos(k), 64 + 16 * math.sin(k), 64 + 42 * math.cos(k), 64 + 42 * math.sin(k), INK, 3)
              for k in (0.3, 1.9, 3.5, 5.1)]]


def orb(c):
    return [circle(64, 64, 40, c), circle(64, 64, 22, "#ffffff").replace("/>", ' fill-opacity="0.6"/>'),
            ellipse(64, 64, 54, 16, "none", INK, 3)]


RESOURCES = {
    "people": (person, "#f28c38"), "electricity": (bolt, "#f7c948"), "banks": (bank, "#4fb477"),
    "water": (drop, "#3d9ad1"), "oil": (drop, "#2f3338"), "fuel": (drop, "#f2b134"),
    "diesel": (drop, "#c9a03b"), "light_fuel": (drop, "#f7dd72"), "acid": (drop, "#8fd14f"),
    "stone": (lambda c: rock(c, "#7d8790"), "#b8bfc6"), "limestone": (lambda c: rock(c, "#c9c2a6"), "#ece6cc"),
    "sulfur": (lambda c: rock(c, "#c9b020"), "#f5e04a"), "iron_ore": (lambda c: rock(c, "#c0683f"), "#8d6f62"),
    "copper_ore": (lambda c: rock(c, "#e08a4a"), "#7f8c7a"), "gold_ore": (lambda c: rock(c, "#f7c948"), "#8d7f62"),
    "galena": (lambda c: rock(c, "#5b6670"), "#a3acb5"), "caterium": (lambda c: rock(c, "#f2b134"), "#c9a66b"),
    "sinium": (lambda c: rock(c, "#b06bd6"), "#7a6f8d"), "wurtz": (lambda c: rock(c, "#4fb4a7"), "#7f9c98"),
    "sand": (pile, "#ecd08e"), "gravel": (pile, "#9aa7b0"), "cement": (pile, "#c6c6c0"),
    "iron_ingot": (ingot, "#9aa7b0"), "copper_ingot": (ingot, "#e08a4a"), "gold": (ingot, "#f7c948"),
    "caterium_ingot": (ingot, "#f2b134"), "sinium_ingot": (ingot, "#b06bd6"), "aluminum": (ingot, "#d8e0e6"),
    "copper_wire": (wire, "#e08a4a"), "caterium_wire": (wire, "#f2b134"), "electrical_wires": (wire, "#e0574f"),
    "cable": (wire, "#2f3338"), "shavings": (curls, "#e8c48e"), "iron_shavings": (curls, "#9aa7b0"),
    "copper_shavings": (curls, "#e08a4a"), "sinium_shavings": (curls, "#b06bd6"),
    "simple_component": (gear, "#9aa7b0"), "complex_component": (gear, "#3d7fd1"),
    "super_component": (gear, "#b06bd6"), "unique_component": (gear, "#f7c948"), "fixture": (gear, "#5b6670"),
    "filter": (lambda c: gear(c, "#2f3338"), "#4fb4a7"), "electronic_circuit": (chip, "#4fb477"),
    "advanced_circuit": (chip, "#3d7fd1"), "processing_unit": (chip, "#b06bd6"),
    "stone_block": (block_stack, "#b8bfc6"), "concrete": (block_stack, "#d2d2cc"),
    "iron_concrete": (block_stack, "#8d969e"), "glass": (glass_pane, "#a9e4f2"),
    "plastic": (pile, "#f2f2f2"), "plastic_bar": (bar, "#e0574f"), "rubber": (bar, "#2f3338"),
    "caucho": (drop, "#f4efe4"), "fabric": (roll, "#e0574f"), "wood": (planks, "#d9a86c"),
    "planed": (planks, "#f0cf98"), "log": (log_icon, "#a8713f"), "leaves": (leaf, "#4fb477"),
    "millstones": (millstone, "#b8bfc6"), "erlenmeyer": (lambda c: flask(c, "erlenmeyer"), "#8fd14f"),
    "claisen": (lambda c: flask(c, "claisen"), "#3d9ad1"), "bunsen": (lambda c: flask(c, "bunsen"), "#f28c38"),
    "antimatter": (orb, "#b06bd6"), "any_resource": (any_slot, "#9aa7b0"),
}


def resource_svg(stem):
    if stem in RESOURCES:
        draw, color = RESOURCES[stem]
    else:
        # A new kind gets a gem in a colour of its own until it is drawn.
        draw, color = (lambda c: [poly([(64, 14), (108, 48), (90, 110), (38, 110), (20, 48)], c)],
                       hashed_color(stem))
    return svg(128, draw(color))


# --------------------------------------------------------------------------------------------------------------
# Vehicles: seen from above, facing right, turned to each of the six road directions.

TIER_COLORS = {1: "#4fb477", 2: "#3d7fd1", 3: "#e0574f"}
# Screen angles of the six directions (degrees clockwise from facing right); rows are 0.75 apart, so a diagonal
# neighbour lies 56.3 degrees off the horizontal.
DIAGONAL = math.degrees(math.atan2(0.75, 0.5))
DIRECTIONS = {"right_up": -DIAGONAL, "right": 0.0, "right_down": DIAGONAL, "left_down": 180 - DIAGONAL,
              "left": 180.0, "left_up": 180 + DIAGONAL}


def vehicle_body(kind, tier):
    c = TIER_COLORS.get(tier, "#9aa7b0")
    length = 150 + 20 * (tier - 1)
    x0 = 128 - length / 2
    out = [rect(x0 + 6, 84, length, 96, SHADOW, r=20, stroke="none", sw=0).replace("/>", ' fill-opacity="0.2"/>')]
    for wx in ([x0 + 24, x0 + length - 30] + ([x0 + length / 2] if tier == 3 else [])):
        out += [rect(wx - 14, 70, 28, 14, "#2f3338", r=4, sw=0), rect(wx - 14, 172, 28, 14, "#2f3338", r=4, sw=0)]
    cab = 44
    cargo_w = length - cab - 8
    if kind == "liquid" or kind == "liquidauto":
        out += [rect(x0, 82, cargo_w, 92, "#e6ecef", r=40), line(x0 + cargo_w * 0.33, 84, x0 + cargo_w * 0.33, 172,
                                                                 c, 8),
                line(x0 + cargo_w * 0.66, 84, x0 + cargo_w * 0.66, 172, c, 8), circle(x0 + cargo_w / 2, 128, 12, c)]
    elif kind == "loose":
        out += [rect(x0, 80, cargo_w, 96, "#7d8790", r=8), path(
            f"M {x0 + 10} 150 Q {x0 + cargo_w / 2} 90 {x0 + cargo_w - 10} 150 Q {x0 + cargo_w / 2} 168 {x0 + 10} 150 Z",
            "#c0883f", sw=3)]
    elif kind == "solid":
        out += [rect(x0, 80, cargo_w, 96, "#c9a26b", r=6), line(x0 + 8, 128, x0 + cargo_w - 8, 128, INK, 3),
                line(x0 + cargo_w / 2, 84, x0 + cargo_w / 2, 172, INK, 3)]
    else:
        out += [rect(x0, 80, cargo_w, 96, WALL, r=10), rect(x0 + 10, 92, cargo_w / 2 - 14, 32, "#c9a26b", r=3, sw=3),
                circle(x0 + cargo_w * 0.72, 146, 14, "#3d9ad1", sw=3), path(
                    f"M {x0 + 14} 164 Q {x0 + 34} 134 {x0 + 54} 164 Z", "#c0883f", sw=3)]
    cx = x0 + cargo_w + 8
    out += [rect(cx, 86, cab, 84, c, r=16)]
    if kind == "liquidauto":
        out += [circle(cx + cab / 2, 128, 14, "#ffffff"), circle(cx + cab / 2, 128, 6, "#3d9ad1", sw=0),
                rect(cx + cab - 10, 96, 6, 64, "#f7c948", r=3, sw=2)]
    else:
        out += [rect(cx + cab - 18, 96, 12, 64, GLASS, r=4, sw=3)]
    if tier == 3:
        out += [line(x0 + 8, 100, x0 + cargo_w - 8, 100, "#f7c948", 4)]
    return out


def vehicle_svg(kind, tier, angle):
    body = vehicle_body(kind, tier)
    return svg(256, [f'<g transform="rotate({angle:.2f} 128 128)">', *body, "</g>"])


# --------------------------------------------------------------------------------------------------------------
# Output


class Rasteriser:
    """SVG text to PNG through SDL_image."""

    def __init__(self):
        self.image = ctypes.CDLL(ctypes.util.find_library("SDL2_image") or "libSDL2_image-2.0.so.0")
        self.sdl = ctypes.CDLL(ctypes.util.find_library("SDL2") or "libSDL2-2.0.so.0")
        self.sdl.SDL_RWFromConstMem.restype = ctypes.c_void_p
        self.sdl.SDL_RWFromConstMem.argtypes = [ctypes.c_char_p, ctypes.c_int]
        self.sdl.SDL_FreeSurface.argtypes = [ctypes.c_void_p]
        self.image.IMG_LoadSizedSVG_RW.restype = ctypes.c_void_p
        self.image.IMG_LoadSizedSVG_RW.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        self.image.IMG_SavePNG.argtypes = [ctypes.c_void_p, ctypes.c_char_p]

    def write_png(self, text, size, target):
        data = text.encode()
        stream = self.sdl.SDL_RWFromConstMem(data, len(data))
        surface = self.image.IMG_LoadSizedSVG_RW(stream, size, size)
        if not surface:
            raise RuntimeError(f"cannot draw {target}")
        if self.image.IMG_SavePNG(surface, target.encode()) != 0:
            raise RuntimeError(f"cannot write {target}")
        self.sdl.SDL_FreeSurface(surface)


def named_paths():
    paths = set()
    for folder in ("content", "Save"):
        for root, _, files in os.walk(os.path.join(DATA, folder)):
            for name in files:
                if name.endswith(".json"):
                    with open(os.path.join(root, name), encoding="utf-8") as f:
                        paths.update(re.findall(r'"(art/[^"]+)"', f.read()))
    return sorted(paths)


def drawn_by_the_game(path):
    name = os.path.basename(path)
    return path.startswith("art/roads/") and ("{file}" in path or name in ("obstacle.png", "highlight_marker.png"))


def picture_for(path, rasteriser):
    """The file's bytes to write, or None when this script does not know the picture."""
    stem, ext = os.path.splitext(os.path.basename(path))
    folder = path.split("/")[1] if path.count("/") >= 2 else ""
    if folder == "builds" and ext == ".svg":
        match = re.fullmatch(r"poi_icon_(\d+)", stem)
        if match:
            return poi_icon(int(match.group(1)))
        base, _, variant = stem.partition("_")
        if variant in ("", "base", "icon", "large"):
            return building_svg(base, variant)
    if folder == "resources" and ext == ".svg":
        return resource_svg(stem)
    if folder == "vehicles" and ext == ".png":
        kind = path.split("/")[2]
        match = re.fullmatch(r"tier(\d+)(?:_(\w+))?", stem)
        if match and (match.group(2) is None or match.group(2) in DIRECTIONS):
            angle = DIRECTIONS.get(match.group(2) or "right")
            return ("png", vehicle_svg(kind, int(match.group(1)), angle))
    return None


def main():
    check = "--check" in sys.argv
    rasteriser = None if check else Rasteriser()
    unknown = []
    written = 0
    for path in named_paths():
        if drawn_by_the_game(path):
            continue
        picture = picture_for(path, rasteriser)
        if picture is None:
            unknown.append(path)
            continue
        if check:
            continue
        target = os.path.join(DATA, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        if isinstance(picture, tuple):
            rasteriser.write_png(picture[1], 128, target)
        else:
            with open(target, "w", encoding="utf-8") as f:
                f.write(picture)
        written += 1
    for path in unknown:
        print(f"make_art: no drawing for {path}", file=sys.stderr)
    if not check:
        print(f"make_art: {written} pictures written")
    return 1 if unknown else 0


if __name__ == "__main__":
    sys.exit(main())
