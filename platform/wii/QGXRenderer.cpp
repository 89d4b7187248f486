/*
 * Draws the engine's 2D shapes and textured sprites through the GX library and copies each
 * finished frame to the video device. The texture, stage set-up, vertex format and blend factors
 * last given to the library are remembered, so repeated requests cost no calls; code that changes
 * such state directly must put it back or force a new set-up. Coordinate systems form a stack
 * whose top is the matrix loaded for drawing. A frame runs from PlatformBeginRenderFrame, which
 * sets the viewport, through the draw calls to PlatformEndRenderFrame, which copies and swaps.
 */
#include "platform/wii/QGXRenderer.h"

#include "core/AssertionFailure.h"
#include "graphics/VideoSubsystem.h"
#include "platform/host/SoftwareGX.h"
#include "platform/host/VideoInterface.h"
#include "platform/wii/QGXTexture.h"
#include "platform/wii/WiiVideoDevice.h"
#include "core/Angles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr const char* QGX_RENDERER_SOURCE = "QGXRenderer";

// Null when there is no video system or it has no device. The cast is unchecked, so the first
// device must be a WiiVideoDevice.
WiiVideoDevice* FirstVideoDevice()
{
    if (!theVideoSystem.operator->() || theVideoSystem->GetDevices().empty())
        return nullptr;
    return static_cast<WiiVideoDevice*>(theVideoSystem->GetDevices().front());
}

// Pixels to sixths of a pixel, as the library takes widths and sizes.
uint8_t Sixths(float pixels)
{
    // The fraction is cut off and the result held to a byte: 1.5 pixels give 9, and 42.5 pixels or
    // more give 255.
    return uint8_t(std::clamp(int(6.0f * pixels), 0, 255));
}

// The source side can be weighted by the destination's colour but not by its own; the source
// colour factors end in the fatal default.
GXBlendFactor SourceFactor(BlendFactor factor)
{
    switch (factor) {
    case BLEND_ZERO: return GXBlendFactor::Zero;
    case BLEND_ONE: return GXBlendFactor::One;
    case BLEND_SRC_ALPHA: return GXBlendFactor::SrcAlpha;
    case BLEND_INV_SRC_ALPHA: return GXBlendFactor::InvSrcAlpha;
    case BLEND_DST_COLOR: return GXBlendFactor::SrcClr;  // the other side's colour
    case BLEND_INV_DST_COLOR: return GXBlendFactor::InvSrcClr;
    case BLEND_DST_ALPHA: return GXBlendFactor::DstAlpha;
    case BLEND_INV_DST_ALPHA: return GXBlendFactor::InvDstAlpha;
    default: QUIL_FAIL(QGX_RENDERER_SOURCE, "QGXRenderer::SetBlendMode : Unsupported source blend factor");
    }
}

// The mirror of SourceFactor: here SrcClr does mean the source's colour, and the destination
// colour factors are the ones that fail.
GXBlendFactor DestinationFactor(BlendFactor factor)
{
    switch (factor) {
    case BLEND_ZERO: return GXBlendFactor::Zero;
    case BLEND_ONE: return GXBlendFactor::One;
    case BLEND_SRC_COLOR: return GXBlendFactor::SrcClr;
    case BLEND_INV_SRC_COLOR: return GXBlendFactor::InvSrcClr;
    case BLEND_SRC_ALPHA: return GXBlendFactor::SrcAlpha;
    case BLEND_INV_SRC_ALPHA: return GXBlendFactor::InvSrcAlpha;
    case BLEND_DST_ALPHA: return GXBlendFactor::DstAlpha;
    case BLEND_INV_DST_ALPHA: return GXBlendFactor::InvDstAlpha;
    default: QUIL_FAIL(QGX_RENDERER_SOURCE, "QGXRenderer::SetBlendMode : Unsupported destination blend factor");
    }
}

// Fits vertex format 0. The library takes a vertex as a stream, so the calls must come in the
// order of its attributes: position, then colour.
void Vertex(SoftwareGX& gx, const Vector2& position, const Rgba& colour)
{
    gx.Position2f32(position.x, position.y);
    gx.Color4u8(colour.r, colour.g, colour.b, colour.a);
}

// Fits vertex format 1, where the texture coordinate follows the colour.
void Vertex(SoftwareGX& gx, const Vector2& position, const Rgba& colour, const Vector2& texCoord)
{
    Vertex(gx, position, colour);
    gx.TexCoord2f32(texCoord.x, texCoord.y);
}
} // namespace

// The stack starts with one matrix and PopCoordinateSystem never removes the last, so back() is
// valid throughout.
QGXRenderer::QGXRenderer() : m_coordinateSystems{Mtx34::Identity()}, m_projection(Mtx44::Identity()) {}

void QGXRenderer::PlatformStartup()
{
    theGX->Init();
    std::printf("GXInit returned a FIFO at %p\n", static_cast<void*>(theGX.Get()));
    InitialiseGraphics();
}

// Starts the library afresh and then sets up all drawing state again, since what was remembered
// from before no longer describes the library.
void QGXRenderer::ResetSettings()
{
    theGX->AbortFrame();
    theGX->Init();
    InitialiseGraphics();
}

void QGXRenderer::InitialiseGraphics()
{
    SoftwareGX& gx = *theGX;
    // Ortho takes top, bottom, left, right: x and y both run from -256 to 256, with y upwards.
    m_projection = Mtx44::Ortho(256, -256, -256, 256, m_nearDepth, m_farDepth);
    gx.SetProjection(m_projection, GXProjectionType::Orthographic);
    // Only the top of the stack is reset; matrices pushed below it keep their values.
    m_coordinateSystems.back() = Mtx34::Identity();
    LoadTop();
    gx.SetCullMode(GXCullMode::None);
    // With depth neither tested nor written, later drawings cover earlier ones.
    gx.SetZMode(false, GXCompare::Always, false);
    gx.SetColorUpdate(true);
    gx.SetNumChans(1);
    // Stage 1 reads the alpha texture through table 1, which puts its alpha channel everywhere.
    gx.SetTevSwapMode(1, GXTevSwapSel::Swap0, GXTevSwapSel::Swap1);
    gx.SetTevSwapModeTable(GXTevSwapSel::Swap0, GXTevColorChan::Red, GXTevColorChan::Green, GXTevColorChan::Blue,
                           GXTevColorChan::Alpha);
    constexpr GXTevColorChan alpha = QGXTexture::ALPHA_TEXTURE_CHANNEL;
    gx.SetTevSwapModeTable(GXTevSwapSel::Swap1, alpha, alpha, alpha, alpha);
    // Forced, because the remembered texture and format could match the request while the library
    // has just been reset.
    SetCurrentTexture(nullptr, true);
    SetVertexFormat(1, true);
    // SetBlendMode has no force flag. A remembered pair that differs from the one requested next
    // makes sure that the call reaches the library.
    m_blendSource = m_blendDestination = BLEND_ZERO;
    SetBlendMode(BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA);
    SetupBufferCopyParams();
}

// Describes to the library how its render buffer is copied to a frame buffer of the current mode.
// Without a device or a mode the settings stay as they are.
void QGXRenderer::SetupBufferCopyParams()
{
    WiiVideoDevice* device = FirstVideoDevice();
    const GXRenderModeObj* mode = device ? device->GetCurrentRenderMode() : nullptr;
    if (!mode)
        return;
    SoftwareGX& gx = *theGX;
    // Stretches the rendered lines to the height of the frame buffer when the mode gives the two
    // different heights.
    gx.SetDispCopyYScale(gx.GetYScaleFactor(mode->efbHeight, mode->xfbHeight));
    gx.SetDispCopySrc(0, 0, mode->fbWidth, mode->efbHeight);
    gx.SetDispCopyDst(mode->fbWidth, mode->xfbHeight);
    gx.SetCopyFilter(mode->antialiasing, mode->samplePattern, true, mode->verticalFilter);
    gx.SetDispCopyGamma(0);
    // The library antialiases only in the 16-bit pixel format, so colour and depth precision are
    // given up for it.
    gx.SetPixelFmt(mode->antialiasing ? GXPixelFmt::RGB565_Z16 : GXPixelFmt::RGB8_Z24, GXZFmt16::Linear);
    // The second argument is true when the frame buffer has fewer lines than the display shows,
    // such as 240 against 480, so that line proportions are corrected.
    gx.SetFieldMode(mode->fieldRendering, mode->xfbHeight < mode->viHeight);
    // Both frame buffers are filled, so neither is left with old contents. There are two, so 1 -
    // current is the other one. The true argument clears the render buffer after a copy, which
    // means the second copy takes a cleared picture.
    const unsigned int current = device->GetCurrentFrameBufferIndex();
    gx.CopyDisp(device->GetFrameBuffer(current).data(), true);
    gx.CopyDisp(device->GetFrameBuffer(1 - current).data(), true);
}

// The viewport can depend on the field shown next, so it is set again for each frame even if
// nobody changed it.
void QGXRenderer::PlatformBeginRenderFrame()
{
    ApplyViewport();
}

void QGXRenderer::PlatformEndRenderFrame()
{
    WiiVideoDevice* device = FirstVideoDevice();
    QUIL_ASSERT(device, QGX_RENDERER_SOURCE, "No video device to show the frame on");
    // The order matters: the copy is requested, DrawDone waits until the library has finished it,
    // and only then are the buffers swapped. An earlier swap could show an incomplete picture.
    theGX->CopyDisp(device->GetCurrentFrameBuffer().data(), true);
    theGX->DrawDone();
    device->SwapWiiXFB();
}

// Sends the remembered rectangle to the library. In a field rendering mode the next field goes
// with it, so that the lines of the two fields interleave.
void QGXRenderer::ApplyViewport()
{
    WiiVideoDevice* device = FirstVideoDevice();
    const GXRenderModeObj* mode = device ? device->GetCurrentRenderMode() : nullptr;
    const float* v = m_viewport;
    if (mode && mode->fieldRendering)
        theGX->SetViewportJitter(v[0], v[1], v[2], v[3], m_nearDepth, m_farDepth, VIGetNextField());
    else
        theGX->SetViewport(v[0], v[1], v[2], v[3], m_nearDepth, m_farDepth);
}

void QGXRenderer::PlatformSetViewport(const IntVector2& position, const IntVector2& size)
{
    // Kept as well as applied, because PlatformBeginRenderFrame sends it again.
    m_viewport[0] = float(position.x);
    m_viewport[1] = float(position.y);
    m_viewport[2] = float(size.x);
    m_viewport[3] = float(size.y);
    ApplyViewport();
}

void QGXRenderer::PlatformSetScissor(const IntVector2& position, const IntVector2& size)
{
    // Negative values become 0 before the cast; -1 would otherwise turn into 4294967295.
    theGX->SetScissor(uint32_t(std::max(0, position.x)), uint32_t(std::max(0, position.y)),
                      uint32_t(std::max(0, size.x)), uint32_t(std::max(0, size.y)));
}

void QGXRenderer::PlatformSetCoordinateSystem2d(float left, float top, float right, float bottom)
{
    // The parameters arrive as left, top, right, bottom, but Ortho wants top and bottom first.
    m_projection = Mtx44::Ortho(top, bottom, left, right, m_nearDepth, m_farDepth);
    theGX->SetProjection(m_projection, GXProjectionType::Orthographic);
}

// Returns to the projection of InitialiseGraphics and makes the top matrix the identity, leaving
// the matrices below it alone.
void QGXRenderer::ResetCoordinateSystem()
{
    m_projection = Mtx44::Ortho(256, -256, -256, 256, m_nearDepth, m_farDepth);
    theGX->SetProjection(m_projection, GXProjectionType::Orthographic);
    m_coordinateSystems.back() = Mtx34::Identity();
    LoadTop();
}

// Drawing uses the matrix last loaded, not the stack itself, so a change of the top shows only
// after this call.
void QGXRenderer::LoadTop()
{
    theGX->LoadPosMtxImm(m_coordinateSystems.back(), GX_PNMTX0);
}

// In this and the next two helpers the new step is multiplied on from the left, so it acts on a
// point after all the earlier steps. An offset of 3 moves points by -3.
Mtx34 QGXRenderer::Translated(const Mtx34& matrix, const Vector3& offset)
{
    // The negated offset makes RotateCoordinateSystem2d turn about its pivot.
    return Mtx34::Translation(-offset.x, -offset.y, -offset.z) * matrix;
}

// Read from the right: the pivot goes to the origin, the scale is applied, and the pivot goes
// back. With pivot 10 and scale 2, x = 12 becomes 2, then 4, then 14.
Mtx34 QGXRenderer::Scaled(const Mtx34& matrix, const Vector3& scale, const Vector3& pivot)
{
    return Mtx34::Translation(pivot.x, pivot.y, pivot.z) * Mtx34::Scale(scale.x, scale.y, scale.z) *
           Mtx34::Translation(-pivot.x, -pivot.y, -pivot.z) * matrix;
}

// Turns about an axis through the origin; for another pivot the caller puts a translation before
// and after it.
Mtx34 QGXRenderer::Rotated(const Mtx34& matrix, float radians, const Vector3& axis)
{
    return Mtx34::RotationAxisRad(axis.x, axis.y, axis.z, radians) * matrix;
}

void QGXRenderer::TranslateCoordinateSystem3d(const Vector3& offset)
{
    Mtx34& top = m_coordinateSystems.back();
    top = Translated(top, offset);
    LoadTop();
}

void QGXRenderer::ScaleCoordinateSystem3d(const Vector3& scale, const Vector3& pivot)
{
    Mtx34& top = m_coordinateSystems.back();
    top = Scaled(top, scale, pivot);
    LoadTop();
}

void QGXRenderer::RotateCoordinateSystem3d(float radians, const Vector3& axis)
{
    // Not loaded here: every rotation is followed by a translation, which loads.
    Mtx34& top = m_coordinateSystems.back();
    top = Rotated(top, radians, axis);
}

void QGXRenderer::PushCoordinateSystem()
{
    // The copy equals the matrix already on top, so nothing needs to be loaded.
    m_coordinateSystems.push_back(m_coordinateSystems.back());
}

void QGXRenderer::PopCoordinateSystem()
{
    // A pop without a matching push is ignored, which keeps the bottom matrix in place.
    if (m_coordinateSystems.size() <= 1)
        return;
    m_coordinateSystems.pop_back();
    LoadTop();
}

void QGXRenderer::ApplyPerspectiveToCoordinateSystem3d(float, float, float, float, float, float)
{
    QUIL_FAIL(QGX_RENDERER_SOURCE, "QGXRenderer::ApplyPerspectiveToCoordinateSystem3d not implemented!");
}

Vector3 QGXRenderer::ApplyCoordinateSystemTransformToPoint(const Vector3&)
{
    QUIL_FAIL(QGX_RENDERER_SOURCE, "QGXRenderer::ApplyCoordinateSystemTransformToPoint not implemented!");
}

Texture* QGXRenderer::CreateTexture(const Image&, const TextureConfiguration&)
{
    QUIL_FAIL(QGX_RENDERER_SOURCE, "QGXRenderer::CreateTexture( Image, etc ) : This version of CreateTexture not yet implemented "
                      "for the Wii");
}

Texture* QGXRenderer::CreateTexture(const QuilPath& colourPath, const QuilPath& alphaPath,
                                    const TextureConfiguration& configuration)
{
    return new QGXTexture(colourPath, alphaPath, configuration);
}

Texture* QGXRenderer::CreateTexture(const QuilPath& colourPath, const TextureConfiguration& configuration)
{
    return new QGXTexture(colourPath, QuilPath(), configuration);
}

// Drops the result of BindTexture. Drawings that need the texture call BindTexture themselves and
// skip their vertices when it returns false.
void QGXRenderer::SetCurrentTexture(const Texture* texture, bool force)
{
    BindTexture(texture, force);
}

// Makes the texture, or plain vertex colour for null, the source of the next drawings. False means
// the texture has no colour object and nothing may be drawn with it.
bool QGXRenderer::BindTexture(const Texture* texture, bool force)
{
    // Every texture this renderer draws was made by its CreateTexture.
    const QGXTexture* gxTexture = static_cast<const QGXTexture*>(texture);
    // The pointer alone does not prove that the right texture is bound: its contents may have been
    // loaded anew under another device id. Both must match, and the texture must be loaded.
    if (!force && texture == m_currentTexture &&
        (!gxTexture || (gxTexture->IsLoaded() && gxTexture->GetDeviceTextureId() == m_currentTextureId)))
        return true;
    m_currentTexture = texture;
    SoftwareGX& gx = *theGX;
    if (!gxTexture) {
        m_currentTextureId = 0;
        // Changing from one untextured drawing to the next needs no library calls at all.
        if (!force && m_stages == Stages::Colour)
            return true;
        m_stages = Stages::Colour;
        gx.SetNumTexGens(0);
        gx.SetNumTevStages(1);
        gx.SetTevOrder(0, GXTexCoordID::TexCoordNull, GXTexMapID::TexMapNull, GXChannelID::Color0A0);
        // The pixel is the interpolated vertex colour alone.
        gx.SetTevOp(0, GXTevMode::PassClr);
        return true;
    }

    const GXTexObj* colour = gxTexture->GetWiiTexObj();
    if (!colour) {
        // Left out of drawing (named when it was left out): nothing of it
        // is bound, and its drawings draw nothing.
        m_currentTextureId = 0;
        // The library has not been touched on this path, so m_stages still describes its set-up.
        return false;
    }
    const GXTexObj* alpha = gxTexture->GetWiiAlphaTexObj();
    m_currentTextureId = gxTexture->GetDeviceTextureId();
    // From one texture to another of the same kind only the texture objects change.
    const Stages stages = alpha ? Stages::TextureAndAlpha : Stages::Texture;
    // Going from a plain texture to one with an alpha texture raises the stages from one to two
    // and needs the full set-up; plain to plain needs only the new texture object.
    const bool setUp = force || m_stages != stages;
    m_stages = stages;
    if (setUp) {
        gx.SetNumTexGens(1);
        gx.SetNumTevStages(alpha ? 2 : 1);
    }
    gx.LoadTexObj(*colour, GXTexMapID::TexMap0);
    if (setUp) {
        gx.SetTevOrder(0, GXTexCoordID::TexCoord0, GXTexMapID::TexMap0, GXChannelID::Color0A0);
        // Multiplies the texture by the vertex colour, alpha included.
        gx.SetTevOp(0, GXTevMode::Modulate);
    }
    if (!alpha)
        return true;
    // Through swap table 1 the alpha texture's green arrives as its alpha.
    gx.LoadTexObj(*alpha, GXTexMapID::TexMap1);
    if (!setUp)
        return true;
    gx.SetTevOrder(1, GXTexCoordID::TexCoord0, GXTexMapID::TexMap1, GXChannelID::Color0A0);
    // A stage computes d + (1 - c) * a + c * b from its four arguments. Here only d is not zero,
    // so the colour of stage 0 passes unchanged.
    gx.SetTevColorIn(1, GXTevColorArg::Zero, GXTevColorArg::Zero, GXTevColorArg::Zero, GXTevColorArg::CPrev);
    // With b the alpha texture and c the vertex alpha, the result is their product and replaces
    // the alpha of stage 0. A texture value of 128 under an opaque vertex stays 128.
    gx.SetTevAlphaIn(1, GXTevAlphaArg::Zero, GXTevAlphaArg::TexA, GXTevAlphaArg::RasA, GXTevAlphaArg::Zero);
    gx.SetTevColorOp(1, GXTevOp::Add, GXTevBias::Zero, GXTevScale::Scale1, true, GXTevRegID::Prev);
    gx.SetTevAlphaOp(1, GXTevOp::Add, GXTevBias::Zero, GXTevScale::Scale1, true, GXTevRegID::Prev);
    return true;
}

// Format 0 has position and colour, format 1 adds a texture coordinate, and format 2 adds a second
// colour as well. Vertices must be sent as position, first colour, second colour, texture
// coordinate, leaving out what the format lacks.
void QGXRenderer::SetVertexFormat(GXVtxFmt format, bool force)
{
    if (!force && format == m_currentVertexFormat)
        return;
    QUIL_ASSERT(format <= 2, QGX_RENDERER_SOURCE, "QGXRenderer::SetVertexFormat : Unknown vertex format");
    SoftwareGX& gx = *theGX;
    // Without this the attributes of the previous format would stay described: after format 2 the
    // library would expect a second colour from format 0 vertices.
    gx.ClearVtxDesc();
    gx.SetVtxDesc(GXAttr::Position, GXAttrType::Direct);
    gx.SetVtxDesc(GXAttr::Color0, GXAttrType::Direct);
    if (format == 2)
        gx.SetVtxDesc(GXAttr::Color1, GXAttrType::Direct);
    if (format >= 1)
        gx.SetVtxDesc(GXAttr::TexCoord0, GXAttrType::Direct);
    gx.SetVtxAttrFmt(format, GXAttr::Position, GXCompCount::Two, GXCompType::F32, 0);
    gx.SetVtxAttrFmt(format, GXAttr::Color0, GXCompCount::RGBA, GXCompType::RGBA8, 0);
    if (format == 2)
        gx.SetVtxAttrFmt(format, GXAttr::Color1, GXCompCount::RGBA, GXCompType::RGBA8, 0);
    if (format >= 1)
        gx.SetVtxAttrFmt(format, GXAttr::TexCoord0, GXCompCount::ST, GXCompType::F32, 0);
    m_currentVertexFormat = format;
}

void QGXRenderer::SetBlendMode(BlendFactor source, BlendFactor destination)
{
    if (source == m_blendSource && destination == m_blendDestination)
        return;
    m_blendSource = source;
    m_blendDestination = destination;
    // One times the source plus zero times the destination simply overwrites, so blending is
    // switched off.
    if (source == BLEND_ONE && destination == BLEND_ZERO) {
        theGX->SetBlendMode(GXBlendMode::None, GXBlendFactor::One, GXBlendFactor::Zero, GXLogicOp::NoOp);
        return;
    }
    theGX->SetBlendMode(GXBlendMode::Blend, SourceFactor(source), DestinationFactor(destination), GXLogicOp::NoOp);
}

// The value -1 asks for a count that suits the radius: 10 gives 10, raised to 12; 50 gives 18; 200
// gives 48, lowered to 32. Other values are used as they are.
int QGXRenderer::GetSegmentCount(float radius, int requested)
{
    if (requested != -1)
        return requested;
    return std::clamp(int(0.2f * radius) + 8, 12, 32);
}

// Covers the viewport with one quad in a projection of its own from 0 to 1, so the caller's
// coordinate system has no influence. Blending, projection and matrix are put back afterwards;
// texture and vertex format are not, as the next drawing requests its own.
void QGXRenderer::ClearScreen(const Rgba& colour)
{
    SoftwareGX& gx = *theGX;
    gx.SetProjection(Mtx44::Ortho(0, 1, 0, 1, 0, 1), GXProjectionType::Orthographic);
    gx.LoadPosMtxImm(Mtx34::Identity(), GX_PNMTX0);
    // Copied because the next call overwrites both members.
    const BlendFactor source = m_blendSource, destination = m_blendDestination;
    SetBlendMode(BLEND_ONE, BLEND_ZERO);
    SetCurrentTexture(nullptr, false);
    SetVertexFormat(0, false);
    gx.Begin(GXPrimitive::Quads, 0, 4);
    Vertex(gx, Vector2(0, 0), colour);
    Vertex(gx, Vector2(1, 0), colour);
    Vertex(gx, Vector2(1, 1), colour);
    Vertex(gx, Vector2(0, 1), colour);
    gx.End();
    SetBlendMode(source, destination);
    gx.SetProjection(m_projection, GXProjectionType::Orthographic);
    // The stack was not changed, so loading its top again restores the caller's matrix.
    LoadTop();
}

void QGXRenderer::DrawVector2d(const Vector2& from, const Vector2& to, const Rgba& fromColour, const Rgba& toColour,
                               float widthInPixels)
{
    SoftwareGX& gx = *theGX;
    // The width is library state that DrawAABB2d and DrawCircle2d use without setting it, so it is
    // restored after drawing.
    const uint8_t kept = gx.GetLineWidth();
    gx.SetLineWidth(Sixths(widthInPixels), GXTexOffset::Zero);
    SetCurrentTexture(nullptr, false);
    SetVertexFormat(0, false);
    gx.Begin(GXPrimitive::Lines, 0, 2);
    Vertex(gx, from, fromColour);
    Vertex(gx, to, toColour);
    gx.End();
    gx.SetLineWidth(kept, GXTexOffset::Zero);
}

void QGXRenderer::DrawLines(const Vector2* points, int count, int widthInPixels, const Rgba& colour)
{
    if (count <= 0)
        return;
    SoftwareGX& gx = *theGX;
    const uint8_t kept = gx.GetLineWidth();
    // Only the low eight bits of the width in sixths reach the library.
    gx.SetLineWidth(uint8_t(6 * widthInPixels), GXTexOffset::Zero);
    SetCurrentTexture(nullptr, false);
    SetVertexFormat(0, false);
    // Lines takes the points in pairs: four points give two separate lines, not a connected path.
    gx.Begin(GXPrimitive::Lines, 0, uint16_t(count));
    for (int i = 0; i < count; ++i)
        Vertex(gx, points[i], colour);
    gx.End();
    gx.SetLineWidth(kept, GXTexOffset::Zero);
}

void QGXRenderer::DrawPoint(const Vector2& point, float sizeInPixels, const Rgba& colour)
{
    DrawPoints(&point, 1, sizeInPixels, colour);
}

void QGXRenderer::DrawPoints(const Vector2* points, int count, float sizeInPixels, const Rgba& colour)
{
    if (count <= 0)
        return;
    SoftwareGX& gx = *theGX;
    // As with the line width, the caller's point size is put back at the end.
    const uint8_t kept = gx.GetPointSize();
    gx.SetPointSize(Sixths(sizeInPixels), GXTexOffset::Zero);
    SetCurrentTexture(nullptr, false);
    SetVertexFormat(0, false);
    gx.Begin(GXPrimitive::Points, 0, uint16_t(count));
    for (int i = 0; i < count; ++i)
        Vertex(gx, points[i], colour);
    gx.End();
    gx.SetPointSize(kept, GXTexOffset::Zero);
}

void QGXRenderer::DrawAABB2d(const Vector2& mins, const Vector2& maxs, const Rgba& colour, bool filled)
{
    SoftwareGX& gx = *theGX;
    SetCurrentTexture(nullptr, false);
    SetVertexFormat(0, false);
    // An outline needs a fifth vertex that repeats the first to close the strip. The number given
    // to Begin must equal the vertices sent.
    gx.Begin(filled ? GXPrimitive::Quads : GXPrimitive::LineStrip, 0, filled ? 4 : 5);
    Vertex(gx, Vector2(maxs.x, mins.y), colour);
    Vertex(gx, Vector2(maxs.x, maxs.y), colour);
    Vertex(gx, Vector2(mins.x, maxs.y), colour);
    Vertex(gx, Vector2(mins.x, mins.y), colour);
    if (!filled)
        Vertex(gx, Vector2(maxs.x, mins.y), colour);
    gx.End();
}

void QGXRenderer::DrawCircle2d(const Vector2& centre, float radius, const Rgba& colour, int segments)
{
    const int n = GetSegmentCount(radius, segments);
    SoftwareGX& gx = *theGX;
    SetCurrentTexture(nullptr, false);
    SetVertexFormat(0, false);
    // A circle of 12 segments takes 13 vertices, the last on top of the first.
    gx.Begin(GXPrimitive::LineStrip, 0, uint16_t(n + 1));
    for (int i = 0; i <= n; ++i) {
        // The remainder brings the last vertex back to angle 0 exactly, so rounding leaves no gap
        // in the circle.
        const float angle = float(2.0 * M_PI * (float(i % n) / float(n)));
        Vertex(gx, Vector2(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)), colour);
    }
    gx.End();
}

void QGXRenderer::DrawGradientCircle2d(const Vector2& centre, float radius, const Rgba& centreColour,
                                       const Rgba& rimColour, int segments)
{
    const int n = GetSegmentCount(radius, segments);
    SoftwareGX& gx = *theGX;
    SetCurrentTexture(nullptr, false);
    SetVertexFormat(0, false);
    // The centre and n + 1 rim vertices: 12 segments take 14 vertices and give 12 triangles.
    gx.Begin(GXPrimitive::TriangleFan, 0, uint16_t(n + 2));
    Vertex(gx, centre, centreColour);
    for (int i = 0; i <= n; ++i) {
        const float angle = float(2.0 * M_PI * (float(i % n) / float(n)));
        Vertex(gx, Vector2(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)), rimColour);
    }
    gx.End();
}

void QGXRenderer::DrawTexturedRect2d(const Texture& texture, const Vector2& mins, const Vector2& maxs,
                                     const Vector2& texCoordMins, const Vector2& texCoordMaxs, float rotationDegrees,
                                     const Vector2& scale, const Rgba& colour)
{
    SoftwareGX& gx = *theGX;
    const bool rotated = rotationDegrees != 0.0f;
    const bool scaled = scale != Vector2(1.0f, 1.0f);
    if (rotated || scaled) {
        // RotateCoordinateSystem2d and ScaleCoordinateSystem2d about the
        // centre, step by step as they compose, on a copy of the top matrix
        // loaded once: a sprite turned in place needs neither the stack nor
        // the loads between the steps.
        const Vector2 centre = (mins + maxs) * 0.5f;
        Mtx34 matrix = m_coordinateSystems.back();
        if (rotated) {
            // Translated negates its offset, so this moves the centre to the origin and the
            // translation after the rotation moves it back.
            matrix = Translated(matrix, Vector3(centre.x, centre.y, 0.0f));
            matrix = Rotated(matrix, rotationDegrees * DEGREES_TO_RADIANS, Vector3(0.0f, 0.0f, 1.0f));
            matrix = Translated(matrix, Vector3(-centre.x, -centre.y, 0.0f));
        }
        if (scaled)
            matrix = Scaled(matrix, Vector3(scale.x, scale.y, 1.0f), Vector3(centre.x, centre.y, 0.0f));
        gx.LoadPosMtxImm(matrix, GX_PNMTX0);
    }
    // A texture that cannot be bound skips only the vertices; the matrix below must still be
    // restored.
    if (BindTexture(&texture, false)) {
        SetVertexFormat(1, false);
        gx.Begin(GXPrimitive::Quads, 1, 4);
        Vertex(gx, Vector2(maxs.x, mins.y), colour, Vector2(texCoordMaxs.x, texCoordMins.y));
        Vertex(gx, Vector2(maxs.x, maxs.y), colour, Vector2(texCoordMaxs.x, texCoordMaxs.y));
        Vertex(gx, Vector2(mins.x, maxs.y), colour, Vector2(texCoordMins.x, texCoordMaxs.y));
        Vertex(gx, Vector2(mins.x, mins.y), colour, Vector2(texCoordMins.x, texCoordMins.y));
        gx.End();
    }
    if (rotated || scaled)
        LoadTop();
}

void QGXRenderer::DrawTexturedTriangle2d(const Texture& texture, const Vector2& point0, const Vector2& texCoord0,
                                         const Vector2& point1, const Vector2& texCoord1, const Vector2& point2,
                                         const Vector2& texCoord2, const Rgba& colour, Rgba addedColour)
{
    // Tested before anything else is changed, so leaving here needs no clean-up.
    if (!BindTexture(&texture, false))
        return;
    SetVertexFormat(2, false);
    SoftwareGX& gx = *theGX;
    // Stage 1 adds the second vertex colour to the textured colour.
    gx.SetNumTevStages(2);
    // From here the stages are changed without m_stages knowing, so the set-up must match the
    // texture's kind again before this method returns.
    gx.SetTevOrder(1, GXTexCoordID::TexCoordNull, GXTexMapID::TexMapNull, GXChannelID::Color1A1);
    // Gives the previous colour plus the second vertex colour, held to the full range: 200 plus
    // 100 becomes 255.
    gx.SetTevColorIn(1, GXTevColorArg::Zero, GXTevColorArg::RasC, GXTevColorArg::One, GXTevColorArg::CPrev);
    // Alpha passes through, so the alpha of addedColour has no effect.
    gx.SetTevAlphaIn(1, GXTevAlphaArg::Zero, GXTevAlphaArg::Zero, GXTevAlphaArg::Zero, GXTevAlphaArg::APrev);
    gx.SetTevColorOp(1, GXTevOp::Add, GXTevBias::Zero, GXTevScale::Scale1, true, GXTevRegID::Prev);
    gx.SetTevAlphaOp(1, GXTevOp::Add, GXTevBias::Zero, GXTevScale::Scale1, true, GXTevRegID::Prev);
    gx.Begin(GXPrimitive::Triangles, 2, 3);
    const Vector2* points[3] = {&point0, &point1, &point2};
    const Vector2* texCoords[3] = {&texCoord0, &texCoord1, &texCoord2};
    for (int i = 0; i < 3; ++i) {
        gx.Position2f32(points[i]->x, points[i]->y);
        gx.Color4u8(colour.r, colour.g, colour.b, colour.a);
        // The second colour call fills the second colour of format 2 and must stay between the
        // first colour and the texture coordinate.
        gx.Color4u8(addedColour.r, addedColour.g, addedColour.b, addedColour.a);
        gx.TexCoord2f32(texCoords[i]->x, texCoords[i]->y);
    }
    gx.End();
    // Stage 1 belonged to the texture's alpha, if it has one: bind it again.
    // Without one, one stage is the plain texture's set-up again.
    if (static_cast<const QGXTexture&>(texture).GetWiiAlphaTexObj())
        SetCurrentTexture(&texture, true);
    else
        gx.SetNumTevStages(1);
}

// Draws a slice of a disc as a fan. A radius of 50 gives 18 segments of 20 degrees, so a sweep of
// 90 degrees needs 4.5, rounded up to 5 slices, the last only 10 degrees wide.
void QGXRenderer::DrawTexturedArc2d(const Texture& texture, const Vector2& centre, float radius, float startDegrees,
                                    float sweepDegrees, const Rgba& colour, int segments)
{
    if (sweepDegrees == 0.0f)
        return;
    const float sweep = sweepDegrees * DEGREES_TO_RADIANS;
    const float start = startDegrees * DEGREES_TO_RADIANS;
    const int n = GetSegmentCount(radius, segments);
    // The step takes the sign of the sweep, so their quotient is positive for either direction.
    const float step = float(2.0 * M_PI / n) * (sweep < 0.0f ? -1.0f : 1.0f);
    const int slices = int(std::ceil(sweep / step));

    if (!BindTexture(&texture, false))
        return;
    SetVertexFormat(1, false);
    SoftwareGX& gx = *theGX;
    // The centre plus slices + 1 rim vertices: 5 slices take 7.
    gx.Begin(GXPrimitive::TriangleFan, 1, uint16_t(slices + 2));
    Vertex(gx, centre, colour, Vector2(0.5f, 0.5f));
    float angle = start;
    for (int i = 0; i <= slices; ++i, angle += step) {
        // The last rim vertex lies exactly at the end of the sweep.
        const float at = i == slices ? start + sweep : angle;
        const Vector2 point(centre.x + radius * std::cos(at), centre.y + radius * std::sin(at));
        // Maps the disc onto the circle that fills the texture: the centre is (0.5, 0.5) and the
        // rim at angle 0 is (1, 0.5). The division requires a radius other than 0.
        const Vector2 texCoord(0.5f + (point.x - centre.x) / (2.0f * radius),
                               0.5f + (point.y - centre.y) / (2.0f * radius));
        Vertex(gx, point, colour, texCoord);
    }
    gx.End();
}
