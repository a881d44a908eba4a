#pragma once
// The renderer's quality lever: what the quality adaptation (or a settings screen) turns to trade
// sharpness and detail for speed. One setting for every world; it holds from the next frame drawn.
//
//   RenderQuality q;
//   q.frameScale = 0.75f;   // the whole frame, scene and UI alike, drawn at 75 % of the
//                           // drawable's width and height and stretched to it (about 56 % of the
//                           // pixels; text stays readable)
//   q.blobShadows = false;  // no soft discs under moving objects
//   q.trails = false;       // no ribbons behind shards and weapons
//   SetRenderQuality(q);
//
// A software rasteriser's frame costs about in proportion to the pixels it fills, so the frame
// scale is the lever that pays; the two switches save little and are for the lowest level.
// A resolution request (Screen::SetResolution) scales the frame the same way; the smaller of the
// two scales is used. Headless runs draw nothing and ignore all of it.
namespace rd {

struct RenderQuality {
    float frameScale = 1;  // share of width and of height, clamped to 0.5..1
    bool blobShadows = true;
    bool trails = true;
};

void SetRenderQuality(const RenderQuality& quality);
const RenderQuality& CurrentRenderQuality();

}  // namespace rd
