#pragma once

struct DcOp;

// Where a drawing context's calls end up: a painter, nothing (measuring), or a
// record. The context has already mapped every coordinate; a device only
// renders device geometry.
class DcDevice
{
public:
    virtual ~DcDevice() = default;

    // Pixels per inch, for mappings built on the device's resolution.
    virtual int logPixelsX() const = 0;
    virtual int logPixelsY() const = 0;
    virtual bool isPrinting() const { return false; }
    // False for a device that throws every call away: the context then skips
    // building the calls' geometry unless it gathers their bounds itself.
    virtual bool keepsCalls() const { return true; }

    virtual void paint(const DcOp &op) = 0;
};
