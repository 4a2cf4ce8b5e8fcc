#pragma once

#include <QByteArray>

// The HTML editor's large page: about 1 MB of paragraphs, each with an own
// element bound to a unit, as Update Document and the editing commands meet
// them on a big site page.
inline QByteArray HtmlBenchPage(int elementCount = 5000)
{
    QByteArray html = "<html><head><title>Units</title></head><body>\n";
    const QByteArray filler(150, 'x');
    for (int i = 0; i < elementCount; ++i)
        html += "<p>" + filler + " <zun:atr atrtype=\"name\" objtype=\"UNI\" extid_num=\""
                + QByteArray::number(i) + "\">Name " + QByteArray::number(i)
                + "</zun:atr> end</p>\n";
    return html + "</body></html>\n";
}
