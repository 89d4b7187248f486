/*
 * Turns a block of float samples into a complete Ogg Vorbis stream held in a string. Encode feeds
 * the samples to the Vorbis analyser in chunks and passes the resulting packets to an Ogg stream;
 * AppendPage copies each page that stream gives out to the end of the string. The header packets
 * go in before any audio, and the encoder must be told that the input has ended before its last
 * packets come out.
 */
#pragma once
// Encodes float samples (interleaved, -1..1) to Ogg Vorbis in memory with
// libvorbisenc. The same samples, settings and serial number always give
// the same bytes. Used by the sound maker and by tests that need sound files.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace OggVorbisWriter
{
// The page points into memory the stream owns and reuses, so its bytes are copied before the next
// call on the stream.
inline void AppendPage(std::string& out, const ogg_page& page)
{
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

// quality runs from -0.1 (smallest) to 1.0 (best).
inline std::string Encode(const std::vector<float>& samples, int channels, int rate, float quality, int serial)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
        vorbis_info_clear(&info);
        throw std::runtime_error("vorbis_encode_init_vbr refused the settings");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    std::string out;
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // Flushing closes the page after the headers, since Vorbis wants the audio to begin on a fresh
    // page.
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);

    const long frames = static_cast<long>(samples.size()) / channels;
    constexpr long CHUNK = 1024;
    // 2500 frames go in as 1024, 1024 and 452; the fourth round has a count of -572 and ends the
    // input. Empty input gets there in the first round.
    for (long done = 0;; done += CHUNK) {
        const long count = std::min(CHUNK, frames - done);
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (long i = 0; i < count; ++i) {
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[static_cast<size_t>((done + i) * channels + c)];
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        } else {
            vorbis_analysis_wrote(&dsp, 0);
        }
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    AppendPage(out, page);
            }
        }
        if (count <= 0)
            break;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);

    // The analysis state refers to info, so info is cleared last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}
}
