#pragma once
// Edges on an input GPIO line. On the device the line's sysfs "value" file stays
// open and poll() reports POLLPRI when the edge set in "edge" occurs; reading the
// file from offset 0 then gives the level and re-arms the notification. Regular
// files cannot do that, so the simulated board puts a pipe-driven source in its
// place.
class EdgeSource {
public:
    virtual ~EdgeSource() = default;
    // Opens the line's value file (read-only, non-blocking); 0, or -1 with errno.
    virtual int open(int gpio) = 0;
    // Discards a pending edge (reads the value once, back to the start).
    virtual int clear() = 0;
    // Waits up to `timeout_ms` for an edge: 1 edge, 0 none, -1 error.
    virtual int wait(int timeout_ms) = 0;
    // The line level as the character the kernel gives ('0' or '1'); 0 or -1.
    virtual int read_value(char *level) = 0;
    virtual void close() = 0;
    virtual bool is_open() const = 0;
};

class LinuxEdgeSource : public EdgeSource {
public:
    ~LinuxEdgeSource() override { close(); }
    int open(int gpio) override;
    int clear() override;
    int wait(int timeout_ms) override;
    int read_value(char *level) override;
    void close() override;
    bool is_open() const override { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// The source the buzzer-line monitor uses: a process-wide Linux source unless
// one has been installed (not owned; null restores the Linux source).
EdgeSource *board_edge_source(void);
void board_set_edge_source(EdgeSource *source);
