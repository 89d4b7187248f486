#pragma once
#include <cstdint>

// The values of the host graphics layer's enumerations follow the console's
// graphics library wherever the renderer passes them on as numbers
// (primitive codes, blend factors, texel formats), so recordings read alike.

enum class GXPrimitive : uint8_t
{
    Quads = 0x80,
    Triangles = 0x90,
    TriangleStrip = 0x98,
    TriangleFan = 0xA0,
    Lines = 0xA8,
    LineStrip = 0xB0,
    Points = 0xB8,
};

// A vertex format slot, 0 to 7.
using GXVtxFmt = uint8_t;
constexpr GXVtxFmt GX_MAX_VTXFMT = 8;

enum class GXAttr : uint8_t
{
    Position = 9,
    Normal = 10,
    Color0 = 11,
    Color1 = 12,
    TexCoord0 = 13,
};

enum class GXAttrType : uint8_t { None, Direct, Index8, Index16 };

// Component counts: positions XY/XYZ, colours RGB/RGBA, texture coordinates S/ST.
enum class GXCompCount : uint8_t { Two = 0, Three = 1, RGB = 0, RGBA = 1, S = 0, ST = 1 };

// Component types: the first five for positions and texture coordinates,
// the rest for colours.
enum class GXCompType : uint8_t
{
    U8 = 0, S8 = 1, U16 = 2, S16 = 3, F32 = 4,
    RGB565 = 0, RGB8 = 1, RGBX8 = 2, RGBA4 = 3, RGBA6 = 4, RGBA8 = 5,
};

enum class GXBlendMode : uint8_t { None, Blend, Logic, Subtract };

// As a source factor, SrcClr and InvSrcClr stand for the destination colour
// (the "other" colour of each side).
enum class GXBlendFactor : uint8_t
{
    Zero = 0,
    One = 1,
    SrcClr = 2,
    InvSrcClr = 3,
    SrcAlpha = 4,
    InvSrcAlpha = 5,
    DstAlpha = 6,
    InvDstAlpha = 7,
};

enum class GXLogicOp : uint8_t
{
    Clear, And, RevAnd, Copy, InvAnd, NoOp, Xor, Or, Nor, Equiv, Inv, RevOr, InvCopy, InvOr, Nand, Set,
};

enum class GXTevMode : uint8_t { Modulate, Decal, Blend, Replace, PassClr };

enum class GXTevColorArg : uint8_t
{
    CPrev, APrev, C0, A0, C1, A1, C2, A2, TexC, TexA, RasC, RasA, One, Half, Konst, Zero,
};

enum class GXTevAlphaArg : uint8_t { APrev, A0, A1, A2, TexA, RasA, Konst, Zero };

enum class GXTevOp : uint8_t { Add, Sub };
enum class GXTevBias : uint8_t { Zero, AddHalf, SubHalf };
enum class GXTevScale : uint8_t { Scale1, Scale2, Scale4, Divide2 };
enum class GXTevRegID : uint8_t { Prev, Reg0, Reg1, Reg2 };

enum class GXTexCoordID : uint8_t { TexCoord0 = 0, TexCoordNull = 0xFF };
enum class GXTexMapID : uint8_t { TexMap0 = 0, TexMap1 = 1, TexMapNull = 0xFF };
constexpr int GX_MAX_TEXMAP = 8;
constexpr int GX_MAX_TEVSTAGE = 16;

enum class GXChannelID : uint8_t
{
    Color0 = 0, Color1 = 1, Alpha0 = 2, Alpha1 = 3, Color0A0 = 4, Color1A1 = 5, ColorZero = 6,
    ColorNull = 0xFF,
};

enum class GXTevSwapSel : uint8_t { Swap0, Swap1, Swap2, Swap3 };
enum class GXTevColorChan : uint8_t { Red, Green, Blue, Alpha };

enum class GXTexWrapMode : uint8_t { Clamp, Repeat, Mirror };
enum class GXTexFilter : uint8_t { Near, Linear, NearMipNear, LinMipNear, NearMipLin, LinMipLin };
enum class GXAnisotropy : uint8_t { Aniso1, Aniso2, Aniso4 };

// Texel formats of texture files; the ones that need a palette are not used.
enum class GXTexFmt : uint8_t
{
    I4 = 0, I8 = 1, IA4 = 2, IA8 = 3, RGB565 = 4, RGB5A3 = 5, RGBA8 = 6, CMPR = 14,
};

enum class GXCullMode : uint8_t { None, Front, Back, All };
enum class GXCompare : uint8_t { Never, Less, Equal, LEqual, Greater, NEqual, GEqual, Always };
enum class GXProjectionType : uint8_t { Perspective, Orthographic };
enum class GXPixelFmt : uint8_t { RGB8_Z24, RGBA6_Z24, RGB565_Z16, Z24, Y8, U8, V8, YUV420 };
enum class GXZFmt16 : uint8_t { Linear, Near, Mid, Far };
enum class GXTexOffset : uint8_t { Zero, Sixteenth, Eighth, Fourth, Half, One };

// Position matrix names: slot n is addressed as 3n.
constexpr uint32_t GX_PNMTX0 = 0;
constexpr uint32_t GX_PNMTX1 = 3;

struct GXColor
{
    uint8_t r = 0, g = 0, b = 0, a = 0;
};
