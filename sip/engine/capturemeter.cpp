/*
 * Builds a chain of mediastreamer2 filters, from the card's reader through an optional resampler
 * to a sink of its own, and lets a ticker thread drive it. On a tick the sink's process callback
 * moves captured blocks into a bufferizer and passes whole frames to m_deliver. The constructor
 * returns with the chain running, or throws after teardown has released what was built; m_linked
 * and m_attached tell teardown how far the start got. The port is held by reference and must
 * outlive the meter.
 */
#include "sip/engine/capturemeter.h"

#include "sip/engine/audiomediaport.h"
#include "sip/engine/engineerror.h"

#include <mediastreamer2/allfilters.h>
#include <mediastreamer2/msfactory.h>
#include <mediastreamer2/msfilter.h>
#include <mediastreamer2/msqueue.h>
#include <mediastreamer2/mssndcard.h>
#include <mediastreamer2/msticker.h>

namespace zuv::engine {

namespace {

const QString meterTitle = QStringLiteral("capture meter");

// The end of the chain: collects what the reader captured into frames.
MSFilterDesc sinkDescription()
{
    MSFilterDesc description{};
    description.id = MS_FILTER_PLUGIN_ID;
    description.name = "ZuvCaptureMeter";
    description.text = "Hands captured audio to a port in frames";
    description.category = MS_FILTER_OTHER;
    description.ninputs = 1;
    description.noutputs = 0;
    return description;
}

int query(MSFilter* filter, unsigned int method, int fallback)
{
    // A filter that does not write the value leaves the fallback, which createChain sets to the
    // format it asked for, so that format then counts as accepted.
    int value = fallback;
    ms_filter_call_method(filter, method, &value);
    return value;
}

} // namespace

captureMeter::captureMeter(MSFactory* factory, const std::string& cardId, audioMediaPort& port, deliverFunction deliver)
    : m_port(port)
    , m_deliver(deliver)
{
    const mediaFormatAudio& format = port.format();
    // In 32 bits a product such as 48000 * 60000 would overflow. Dividing before the channel count
    // is applied keeps a whole number of samples per channel: 11025 Hz, 20000 us and 2 channels
    // give 220 * 2 = 440.
    const auto samples = static_cast<qint64>(format.clockRate) * format.frameTimeUsec / 1000000 * format.channelCount;
    if (samples <= 0 || format.bitsPerSample != 16)
        throw error(0, meterTitle, QStringLiteral("the port's format is not 16-bit audio"));
    m_frame.resize(static_cast<std::size_t>(samples));
    try {
        createChain(factory, cardId);
    } catch (const error&) {
        // The destructor does not run for a constructor that throws, so the parts made so far are
        // released here.
        teardown();
        throw;
    }
}

captureMeter::~captureMeter()
{
    teardown();
}

void captureMeter::createChain(MSFactory* factory, const std::string& cardId)
{
    MSSndCard* card = ms_snd_card_manager_get_card(ms_factory_get_snd_card_manager(factory), cardId.c_str());
    if (!card || !(ms_snd_card_get_capabilities(card) & MS_SND_CARD_CAP_CAPTURE))
        throw error(0, meterTitle, QStringLiteral("no capture device ") + QString::fromStdString(cardId));
    m_reader = ms_snd_card_create_reader(card);
    if (!m_reader)
        throw error(0, meterTitle, QStringLiteral("the capture device cannot be opened"));
    int rate = m_port.format().clockRate;
    int channels = m_port.format().channelCount;
    ms_filter_call_method(m_reader, MS_FILTER_SET_SAMPLE_RATE, &rate);
    ms_filter_call_method(m_reader, MS_FILTER_SET_NCHANNELS, &channels);
    // The card may not take the requested format, so the one it really delivers is read back.
    int cardRate = query(m_reader, MS_FILTER_GET_SAMPLE_RATE, rate);
    int cardChannels = query(m_reader, MS_FILTER_GET_NCHANNELS, channels);

    // Static because the filter keeps a pointer to its description. The callback is filled in
    // here, inside a member, since process is private.
    static MSFilterDesc description = [] {
        MSFilterDesc d = sinkDescription();
        d.process = &captureMeter::process;
        return d;
    }();
    m_sink = ms_factory_create_filter_from_desc(factory, &description);
    m_buffer = ms_bufferizer_new();
    if (!m_sink || !m_buffer)
        throw error(0, meterTitle, QStringLiteral("the meter cannot be created"));
    m_sink->data = this;

    MSFilter* last = m_reader;
    if (cardRate != rate || cardChannels != channels) {
        // The card keeps its own format: convert to the port's.
        m_resampler = ms_factory_create_filter(factory, MS_RESAMPLE_ID);
        if (!m_resampler)
            throw error(0, meterTitle, QStringLiteral("no resampler"));
        ms_filter_call_method(m_resampler, MS_FILTER_SET_SAMPLE_RATE, &cardRate);
        ms_filter_call_method(m_resampler, MS_FILTER_SET_OUTPUT_SAMPLE_RATE, &rate);
        ms_filter_call_method(m_resampler, MS_FILTER_SET_NCHANNELS, &cardChannels);
        ms_filter_call_method(m_resampler, MS_FILTER_SET_OUTPUT_NCHANNELS, &channels);
        ms_filter_link(m_reader, 0, m_resampler, 0);
        last = m_resampler;
    }
    ms_filter_link(last, 0, m_sink, 0);
    m_linked = true;
    MSTickerParams params{MS_TICKER_PRIO_NORMAL, "zuv capture meter"};
    m_ticker = ms_ticker_new_with_params(&params);
    // From the attach on, process runs on the ticker's thread, so the sink's data, the buffer and
    // the links must be in place before it.
    if (!m_ticker || ms_ticker_attach(m_ticker, m_reader) != 0)
        throw error(0, meterTitle, QStringLiteral("the meter cannot be started"));
    m_attached = true;
}

void captureMeter::process(MSFilter* filter)
{
    static_cast<captureMeter*>(filter->data)->takeFrames();
}

void captureMeter::takeFrames()
{
    ms_bufferizer_put_from_queue(m_buffer, m_sink->inputs[0]);
    const std::size_t bytes = m_frame.size() * sizeof(qint16);
    // With a frame of 640 bytes, a block of 320 waits for the next one to complete it, and a block
    // of 1600 gives two frames and leaves 320. m_frame is reused, so deliver must copy whatever it
    // needs after it returns.
    while (ms_bufferizer_get_avail(m_buffer) >= bytes) {
        ms_bufferizer_read(m_buffer, reinterpret_cast<uint8_t*>(m_frame.data()), bytes);
        m_deliver(m_port, m_frame.data(), static_cast<int>(m_frame.size()));
    }
}

void captureMeter::teardown()
{
    // Detaching waits for the tick under way: no frame is delivered after it.
    if (m_attached)
        ms_ticker_detach(m_ticker, m_reader);
    m_attached = false;
    if (m_ticker)
        ms_ticker_destroy(m_ticker);
    m_ticker = nullptr;
    // Links are undone before the filters are destroyed, along the path createChain took: two with
    // a resampler, one without.
    if (m_linked) {
        if (m_resampler)
            ms_filter_unlink(m_reader, 0, m_resampler, 0);
        ms_filter_unlink(m_resampler ? m_resampler : m_reader, 0, m_sink, 0);
        m_linked = false;
    }
    for (MSFilter** filter : {&m_sink, &m_resampler, &m_reader}) {
        if (*filter)
            ms_filter_destroy(*filter);
        *filter = nullptr;
    }
    if (m_buffer)
        ms_bufferizer_destroy(m_buffer);
    m_buffer = nullptr;
}

} // namespace zuv::engine
