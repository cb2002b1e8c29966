// An ALSA sequencer for hosts on a machine without /dev/snd: preloaded, it
// answers the snd_seq_* calls that take a handle, as one client with ports
// and queues as plain numbers, nothing ever received and everything sent
// dropped. The calls on info records stay libasound's own.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// What a handle points at: the pipe whose read end is the poll descriptor.
// Nothing is ever written to it, so a host's MIDI thread waits in peace.
struct Sequencer {
    int quiet[2] = {-1, -1};
    int nextPort = 0;
    int nextQueue = 0;
};

constexpr int ClientId = 128;

} // namespace

extern "C" {

__attribute__((visibility("default"))) int snd_seq_open(void** handle, const char*, int, int)
{
    auto* seq = new Sequencer;
    if (pipe2(seq->quiet, O_CLOEXEC) != 0) {
        delete seq;
        return -errno;
    }
    *handle = seq;
    return 0;
}

__attribute__((visibility("default"))) int snd_seq_close(void* handle)
{
    auto* seq = static_cast<Sequencer*>(handle);
    close(seq->quiet[0]);
    close(seq->quiet[1]);
    delete seq;
    return 0;
}

__attribute__((visibility("default"))) int snd_seq_client_id(void*)
{
    return ClientId;
}

__attribute__((visibility("default"))) int snd_seq_set_client_name(void*, const char*)
{
    return 0;
}

__attribute__((visibility("default"))) int snd_seq_nonblock(void*, int)
{
    return 0;
}

__attribute__((visibility("default"))) int snd_seq_create_simple_port(void* handle, const char*,
                                                                      unsigned, unsigned)
{
    return static_cast<Sequencer*>(handle)->nextPort++;
}

__attribute__((visibility("default"))) int snd_seq_delete_simple_port(void*, int)
{
    return 0;
}

__attribute__((visibility("default"))) int snd_seq_alloc_queue(void* handle)
{
    return static_cast<Sequencer*>(handle)->nextQueue++;
}

__attribute__((visibility("default"))) int snd_seq_alloc_named_queue(void* handle, const char*)
{
    return static_cast<Sequencer*>(handle)->nextQueue++;
}

#define PW_SEQ_ANSWER(name, value)                                                                 \
    __attribute__((visibility("default"))) int name(void*, ...)                                    \
    {                                                                                              \
        return value;                                                                              \
    }

// Calls that succeed and do nothing.
PW_SEQ_ANSWER(snd_seq_free_queue, 0)
PW_SEQ_ANSWER(snd_seq_control_queue, 0)
PW_SEQ_ANSWER(snd_seq_drain_output, 0)
PW_SEQ_ANSWER(snd_seq_drop_input, 0)
PW_SEQ_ANSWER(snd_seq_drop_output, 0)
PW_SEQ_ANSWER(snd_seq_event_input_pending, 0)
PW_SEQ_ANSWER(snd_seq_event_output, 0)
PW_SEQ_ANSWER(snd_seq_event_output_direct, 0)
PW_SEQ_ANSWER(snd_seq_remove_events, 0)
PW_SEQ_ANSWER(snd_seq_subscribe_port, 0)
PW_SEQ_ANSWER(snd_seq_unsubscribe_port, 0)
PW_SEQ_ANSWER(snd_seq_set_port_info, 0)
PW_SEQ_ANSWER(snd_seq_get_port_info, 0)
PW_SEQ_ANSWER(snd_seq_get_queue_status, 0)
PW_SEQ_ANSWER(snd_seq_get_queue_tempo, 0)
PW_SEQ_ANSWER(snd_seq_set_queue_tempo, 0)
PW_SEQ_ANSWER(snd_seq_set_queue_timer, 0)
PW_SEQ_ANSWER(snd_seq_set_client_info, 0)
PW_SEQ_ANSWER(snd_seq_set_client_pool_output, 0)
PW_SEQ_ANSWER(snd_seq_set_client_pool_input, 0)
PW_SEQ_ANSWER(snd_seq_get_client_info, 0)
// Nothing else is on this sequencer: no other client, port or subscription.
PW_SEQ_ANSWER(snd_seq_get_any_client_info, -ENOENT)
PW_SEQ_ANSWER(snd_seq_get_any_port_info, -ENOENT)
PW_SEQ_ANSWER(snd_seq_query_next_client, -ENOENT)
PW_SEQ_ANSWER(snd_seq_query_next_port, -ENOENT)
PW_SEQ_ANSWER(snd_seq_query_port_subscribers, -ENOENT)
PW_SEQ_ANSWER(snd_seq_get_port_subscription, -ENOENT)
// Never an event to read.
PW_SEQ_ANSWER(snd_seq_event_input, -EAGAIN)

__attribute__((visibility("default"))) int snd_seq_poll_descriptors_count(void*, short)
{
    return 1;
}

__attribute__((visibility("default"))) int snd_seq_poll_descriptors(void* handle, pollfd* fds,
                                                                    unsigned space, short events)
{
    if (space < 1) return 0;
    fds[0].fd = static_cast<Sequencer*>(handle)->quiet[0];
    fds[0].events = events & POLLIN;
    fds[0].revents = 0;
    return 1;
}

} // extern "C"
