#pragma once

#include <QFont>
#include <QString>

#include <cstdint>

// A font of the drawing context, as the framework's font record. The height is
// in logical units: negative gives the character (em) height, positive the cell
// height (ascent plus descent), 0 a default. Escapement turns the text
// counter-clockwise in tenths of a degree.
//
// Texts are always measured in logical units, independently of the device and
// of the mapping, so that what is measured never depends on the screen or the
// zoom. A face this machine lacks is replaced by a fixed family of the DejaVu
// set (sans, serif or mono by the pitch and family byte), never by whatever the
// system would substitute.
struct DcFont
{
    enum Weight : int32_t {
        Normal = 400,
        Bold = 700
    };
    enum PitchFamily : uint8_t {
        FixedPitch = 0x01,
        FamilyRoman = 0x10,
        FamilyModern = 0x30,
    };

    int32_t height = 0;
    int32_t width = 0;
    int32_t escapement = 0;
    int32_t orientation = 0;
    int32_t weight = Normal;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    uint8_t charSet = 0;
    uint8_t pitchAndFamily = 0;
    QString face = QStringLiteral("Arial");

    DcFont() = default;
    DcFont(const QString &faceName, int32_t logicalHeight, int32_t fontWeight = Normal)
        : height(logicalHeight), weight(fontWeight), face(faceName)
    {}

    // The Qt font, sized in logical units as pixels (at least 1).
    QFont toQFont() const;
    // The family the face resolves to on this machine.
    QString resolvedFamily() const;

    friend bool operator==(const DcFont &, const DcFont &) = default;
};
