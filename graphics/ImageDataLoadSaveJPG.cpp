/*
 * Decodes JPEG bytes held in memory into a picture and encodes a picture to a stream, both through
 * libjpeg. Decode and Encode set up the library object, the error manager and the source or
 * destination, then leave the coding itself to DecodeImage and EncodeImage, which own the setjmp.
 * A library error there is logged and jumps back to it, and the outer function destroys the
 * library object on either outcome. A decoded picture reaches the caller only on success.
 */
#include "graphics/ImageDataLoadSaveJPG.h"

#include "core/FactoryRegistrator.h"
#include "core/LogSystem.h"
#include "files/QuilFile.h"
#include "files/QuilFileBinary.h"
#include "graphics/ImageData.h"

#include <csetjmp>
#include <cstdio>
#include <ostream>

// The library's headers expect the C standard I/O types to be declared.
#include <jpeglib.h>
#include <jerror.h>

namespace
{
ImageDataLoadSave* CreateJPGLoader() { return new ImageDataLoadSaveJPG; }
FactoryRegistrator<ImageDataLoadSave> g_jpgRegistrator("jpg", CreateJPGLoader);

const size_t OUTPUT_BUFFER_SIZE = 4096;

// The standard error manager ends the program on a corrupt file; ours
// returns to the caller's setjmp instead.
struct ErrorManager
{
    // Must stay the first member: OnError and OnMessage cast the library's err pointer back to the
    // whole struct.
    jpeg_error_mgr library;
    jmp_buf returnPoint;
    const char* name;
};

struct Destination
{
    // First for the same reason: the callbacks cast info->dest back to Destination.
    jpeg_destination_mgr library;
    std::ostream* stream;
    JOCTET buffer[OUTPUT_BUFFER_SIZE];
};

[[noreturn]] void OnError(j_common_ptr info)
{
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    char message[JMSG_LENGTH_MAX];
    errors->library.format_message(info, message);
    theLog->Printf(Rgba::RED, "ImageDataLoadSaveJPG : Encountered libjpeg error: '%s' in '%s'\n", message,
                   errors->name);
    // The setjmp now returns 1, so DecodeImage or EncodeImage returns false to its caller.
    std::longjmp(errors->returnPoint, 1);
}

// Unlike OnError this returns, so libjpeg carries on after a warning.
void OnMessage(j_common_ptr info)
{
    const auto* errors = reinterpret_cast<const ErrorManager*>(info->err);
    char message[JMSG_LENGTH_MAX];
    errors->library.format_message(info, message);
    theLog->Printf(Rgba::YELLOW, "ImageDataLoadSaveJPG : libjpeg: '%s' in '%s'\n", message, errors->name);
}

// Nothing to prepare, because Decode has already set the pointer and the byte count.
void InitSource(j_decompress_ptr) {}

// The whole file is handed over at init; asking for more means the file
// ended before the image did.
boolean FillInputBuffer(j_decompress_ptr info)
{
    ERREXIT(info, JERR_INPUT_EOF);
    return FALSE;
}

void SkipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* source = info->src;
    // Tested before the subtraction, because bytes_in_buffer is unsigned and would wrap to a huge
    // count. With 10 bytes left, skipping 12 is an error, while skipping 10 leaves an empty
    // buffer.
    if (size_t(count) > source->bytes_in_buffer)
        ERREXIT(info, JERR_INPUT_EOF);
    source->next_input_byte += count;
    source->bytes_in_buffer -= size_t(count);
}

void TermSource(j_decompress_ptr) {}

void InitDestination(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<Destination*>(info->dest);
    destination->library.next_output_byte = destination->buffer;
    destination->library.free_in_buffer = OUTPUT_BUFFER_SIZE;
}

void WriteOut(j_compress_ptr info, size_t count)
{
    auto* destination = reinterpret_cast<Destination*>(info->dest);
    if (!destination->stream->write(reinterpret_cast<const char*>(destination->buffer), std::streamsize(count)))
        ERREXIT(info, JERR_FILE_WRITE);
}

boolean EmptyOutputBuffer(j_compress_ptr info)
{
    // libjpeg wants the whole buffer written here, whatever free_in_buffer says, and both fields
    // reset before TRUE is returned.
    WriteOut(info, OUTPUT_BUFFER_SIZE);
    InitDestination(info);
    return TRUE;
}

void TermDestination(j_compress_ptr info)
{
    // Only the filled part goes out: with 1000 bytes free, 3096 are written.
    WriteOut(info, OUTPUT_BUFFER_SIZE - info->dest->free_in_buffer);
    auto* destination = reinterpret_cast<Destination*>(info->dest);
    // Flushing brings out a failure that the stream's own buffering would hide until after success
    // was reported.
    if (!destination->stream->flush())
        ERREXIT(info, JERR_FILE_WRITE);
}

// Only plain data lives in the frames between the setjmp and the longjmp of
// the error manager.
bool DecodeImage(jpeg_decompress_struct* info, ErrorManager* errors, ImageData* out)
{
    if (setjmp(errors->returnPoint))
        return false;
    jpeg_read_header(info, TRUE);
    // Checked before jpeg_start_decompress allocates its working memory. The product is formed in
    // 64 bits so that it cannot wrap: 2048 x 2048 x 3 is 12582912 and passes, 4096 x 4096 x 3 is
    // 50331648 and does not. The limit of 65535 is what the 16-bit size fields of ImageData can
    // hold.
    if (uint64_t(info->image_width) * info->image_height * info->num_components > ImageData::MAX_BYTE_COUNT ||
        info->image_width > 65535 || info->image_height > 65535) {
        theLog->Printf(Rgba::RED, "ImageDataLoadSaveJPG : %s is too large (%u by %u pixels)\n", errors->name,
                       info->image_width, info->image_height);
        return false;
    }
    info->dct_method = JDCT_FLOAT;
    info->do_fancy_upsampling = TRUE;
    info->quantize_colors = FALSE;
    jpeg_start_decompress(info);

    // Four-component files, such as CMYK ones, come out with four components and are refused
    // below.
    ImageDataType type = IMAGE_DATA_NONE;
    if (info->output_components == 1)
        type = IMAGE_DATA_GRAY;
    else if (info->output_components == 3)
        type = IMAGE_DATA_RGB;
    else {
        theLog->Printf(Rgba::RED, "ImageDataLoadSaveJPG : Invalid output component count %d\n",
                       info->output_components);
        return false;
    }

    const size_t rowLength = size_t(info->output_width) * info->output_components;
    uint8_t* pixels = out->Init(uint32_t(rowLength * info->output_height), type, uint16_t(info->output_width),
                                uint16_t(info->output_height));
    while (info->output_scanline < info->output_height) {
        // The library writes straight into the picture and advances output_scanline itself. For
        // RGB at 100 pixels wide, row 2 starts at byte 600.
        JSAMPROW row = pixels + size_t(info->output_scanline) * rowLength;
        if (jpeg_read_scanlines(info, &row, 1) != 1)
            return false;
    }
    jpeg_finish_decompress(info);
    return true;
}

bool EncodeImage(jpeg_compress_struct* info, ErrorManager* errors, const ImageData* image)
{
    if (setjmp(errors->returnPoint))
        return false;
    info->image_width = image->GetWidth();
    info->image_height = image->GetHeight();
    info->input_components = image->GetBytesPerPixel();
    // With JCS_UNKNOWN the library stores the components without any colour conversion.
    info->in_color_space = image->GetDataType() == IMAGE_DATA_GRAY ? JCS_GRAYSCALE
                           : image->GetDataType() == IMAGE_DATA_RGB ? JCS_RGB
                                                                     : JCS_UNKNOWN;
    // Has to follow the input fields above, since the defaults depend on in_color_space.
    jpeg_set_defaults(info);
    jpeg_start_compress(info, TRUE);
    // The height cannot be zero here, because Encode refuses images without pixels.
    const size_t rowLength = image->GetByteCount() / image->GetHeight();
    while (info->next_scanline < info->image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image->GetPixels() + size_t(info->next_scanline) * rowLength);
        jpeg_write_scanlines(info, &row, 1);
    }
    jpeg_finish_compress(info);
    return true;
}
}

bool ImageDataLoadSaveJPG::Decode(const std::string& bytes, const std::string& name, ImageData& out)
{
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    // Fills the whole table with the standard handlers, so our own must be put in after it.
    info.err = jpeg_std_error(&errors.library);
    errors.library.error_exit = OnError;
    errors.library.output_message = OnMessage;
    errors.name = name.c_str();
    // Clears every field but the error manager and the client data, so the source can be attached
    // only afterwards. The same holds for the destination in Encode.
    jpeg_CreateDecompress(&info, JPEG_LIB_VERSION, sizeof info);

    jpeg_source_mgr source{};
    source.next_input_byte = reinterpret_cast<const JOCTET*>(bytes.data());
    source.bytes_in_buffer = bytes.size();
    source.init_source = InitSource;
    source.fill_input_buffer = FillInputBuffer;
    source.skip_input_data = SkipInputData;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = TermSource;
    info.src = &source;

    // Kept in this frame rather than in DecodeImage, because a longjmp must not skip the
    // destructor of an object.
    ImageData decoded;
    const bool ok = DecodeImage(&info, &errors, &decoded);
    // Needed after failure as well, since the library's memory belongs to info and the jump frees
    // nothing.
    jpeg_destroy_decompress(&info);
    if (ok)
        out.Swap(decoded);
    return ok;
}

bool ImageDataLoadSaveJPG::Encode(const ImageData& image, const std::string& name, std::ostream& stream)
{
    if (image.GetBytesPerPixel() == 0) {
        theLog->Printf(Rgba::RED, "ImageDataLoadSaveJPG : cannot write the empty image '%s'\n", name.c_str());
        return false;
    }
    jpeg_compress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.library);
    errors.library.error_exit = OnError;
    errors.library.output_message = OnMessage;
    errors.name = name.c_str();
    jpeg_CreateCompress(&info, JPEG_LIB_VERSION, sizeof info);

    Destination destination{};
    destination.stream = &stream;
    destination.library.init_destination = InitDestination;
    destination.library.empty_output_buffer = EmptyOutputBuffer;
    destination.library.term_destination = TermDestination;
    info.dest = &destination.library;

    const bool ok = EncodeImage(&info, &errors, &image);
    jpeg_destroy_compress(&info);
    return ok;
}

bool ImageDataLoadSaveJPG::LoadFile(QuilFileBinary& file, ImageData& out)
{
    return Decode(file.ReadIntoString(), file.GetPath().GetStringVersion(), out);
}

bool ImageDataLoadSaveJPG::SaveFile(QuilFileBinary& file, const ImageData& image)
{
    return Encode(image, file.GetPath().GetStringVersion(), file.GetStream());
}
