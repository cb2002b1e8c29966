/*
 * Builds a message box and refits it to each text it is given. The constructor creates the window,
 * fonts, labels and button; the entry points then store the message, measure it, place the
 * children around the result and, except in SetMessage, show the box. ShowModal also runs a modal
 * loop before it returns. A click on the button comes back through the listener registered in the
 * constructor and ends in ParseEvent, which closes the box. Measuring uses the font objects handed
 * to the labels, so a font changed in one place must change in the other.
 */
#include "vrel/gui/SMessageDialog.h"

#include <algorithm>
#include <cstring>

#include "editor/SGlobals.h"
#include "editor/SStaticData.h"
#include "vrel/gui/SButton.h"
#include "vrel/gui/SCursor.h"
#include "vrel/gui/SDisplay.h"
#include "vrel/gui/SInput.h"
#include "vrel/gui/SLabel.h"
#include "vrel/gui/XConnection.h"
#include "vrel/gui/context/SDrawFont.h"
#include "vrel/system/SSystemData.h"

namespace vrel::gui {

using context::SDrawFont;

namespace {

constexpr int dialogStyle = styleFullInput | styleFrame | stylePopup | 0x1;
// Pins the combined bits, so a change to one of the style constants stops the build here instead
// of silently altering the window.
static_assert(dialogStyle == 0x880101);

int C(int index)
{
    return statdata.Colour(index);
}

// Stands in for a null text, because strlen and strchr below need a real string.
const char* OrEmpty(const char* text)
{
    return text ? text : "";
}

// The width is the sum of the character advances, not the inked area, so trailing spaces count. A
// missing font or an empty piece gives 0.
int TextWidth(const SDrawFont* font, const char* text, int length)
{
    if (!font || !font->Info() || length <= 0) return 0;
    int direction = 0;
    int ascent = 0;
    int descent = 0;
    XCharStruct overall{};
    XTextExtents(font->Info(), text, length, &direction, &ascent, &descent, &overall);
    return overall.width;
}

} // namespace

SMessageDialog::SMessageDialog()
{
    // Must exist before Create, since the number in the title and the window id are both drawn
    // from it.
    dialogGlobals = new SGlobals;
    vrel::data::datastring<32> title;
    title.Set("SDialog (ID ");
    title.Append(16, "%i", static_cast<int>(dialogGlobals->titleRandom.Integer()));
    title.Append(")");
    Create(dialogGlobals, nullptr, dialogGlobals->TakeTopLevelId(), title.c_str(), dialogStyle, 0,
           0, 320, 240, 0, false);

    dialogCursor = new SCursor;
    dialogCursor->window = window;
    dialogCursor->CreateDefault();
    dialogGlobals->defaultCursor = dialogCursor;

    messageText.Set("");
    captionText.Set("");
    EnableEventHandler(eventClick);
    SetColours(C(colourPanel), C(colourPanel), C(colourControlBackground), C(colourThruLit),
               C(colourText), C(colourText), C(colourText));

    messageFont = new SDrawFont(7, false, false, false, nullptr);
    titleFont = new SDrawFont(10, true, false, false, nullptr);

    // X resource ids leave the top three bits clear, so the window id fits an int.
    const int host = static_cast<int>(window);
    // Returns a temporary: the c_str() taken from it below is valid only until that constructor
    // call ends.
    auto childName = [&](const char* suffix) {
        vrel::data::datastring<32> n;
        n.Set(title.c_str());
        n.Append(suffix);
        return n;
    };

    titleLabel = new SLabel<false>(dialogGlobals, this, dialogGlobals->NextId(),
                                   childName(" - TitleLabel").c_str(), 0, 10, 10, 300, 30, host,
                                   false);
    titleLabel->SetColours(C(colourPanel), C(colourPanel), C(colourControlBackground),
                           C(colourThruLit), C(colourThruLit), C(colourThruLit), C(colourThruLit));
    titleLabel->SetLabelColours(C(colourText), C(colourText));
    // CaptionWidth measures with this same font; giving the label another one would make the box
    // too narrow or too wide for its caption.
    titleLabel->SetLabel("", titleFont, 0);
    titleLabel->Show();
    Add(titleLabel);

    messageLabel = new SLabel<false>(dialogGlobals, this, dialogGlobals->NextId(),
                                     childName(" - MessageLabel").c_str(), 0, 10, 40, 300, 150,
                                     host, false);
    messageLabel->SetColours(C(colourPanel), C(colourPanel), C(colourControlBackground),
                             C(colourThruLit), C(colourText), C(colourText), C(colourText));
    messageLabel->SetLabelColours(C(colourText), C(colourText));
    messageLabel->SetLabel("", messageFont, 0);
    messageLabel->Show();
    Add(messageLabel);

    // Centred in the initial 320 wide window: 140 plus half of 40 is 160. The 40 by 20 size stays,
    // and the layout code relies on it when it subtracts 20 to centre the button.
    okButton = new SButton<false>(dialogGlobals, this, dialogGlobals->NextId(),
                                  childName(" - MessageButton").c_str(), styleRounded, 140, 200, 40,
                                  20, host, false);
    okButton->SetColours(C(colourLowerBand), C(colourMuted), C(colourPanel), C(colourThruLit),
                         C(colourControlBackground), C(colourText), C(colourText));
    okButton->SetLabelColours(C(colourText), C(colourLabelDimmed));
    okButton->SetHoverColours(C(colourMuted), C(colourMuted));
    okButton->SetLabel("OK", titleFont, 0);
    okButton->SetType(buttonTrigger);
    // Together with EnableEventHandler above, this is what makes the click work: ParseEvent
    // ignores eventClick unless that handler is enabled.
    okButton->AddEventListener(this, eventClick);
    okButton->Show();
    Add(okButton);

    Refresh();
}

SMessageDialog::~SMessageDialog()
{
    delete messageFont;
    messageFont = nullptr;
}

// The width is that of the widest line and the height is the sum over all lines. With a line
// height of 14, "ab\n\ncd" is three lines and 42 high. A newline at the end adds one more empty
// line, while a null or empty message measures 0 by 0.
SMessageDialog::Extent SMessageDialog::MeasureMessage(const char* message) const
{
    Extent e;
    const char* text = OrEmpty(message);
    if (!messageFont || !messageFont->Info() || !*text) return e;
    const XFontStruct* fs = messageFont->Info();
    const int lineHeight = fs->ascent + fs->descent;
    int lastHeight = -1;
    int emptyHeight = -1;
    for (const char* p = text;;) {
        const char* end = std::strchr(p, '\n');
        const int length = static_cast<int>(end ? end - p : std::strlen(p));
        if (length > 0) {
            e.width = std::max(e.width, TextWidth(messageFont, p, length));
            e.height += lineHeight;
            lastHeight = lineHeight;
        } else {
            // Fixed by the first empty line: the line before it, else "W".
            if (emptyHeight < 0) emptyHeight = lastHeight >= 0 ? lastHeight : lineHeight;
            e.height += emptyHeight;
        }
        if (!end) break;
        p = end + 1;
    }
    return e;
}

int SMessageDialog::CaptionWidth(const char* caption) const
{
    const char* text = OrEmpty(caption);
    return TextWidth(titleFont, text, static_cast<int>(std::strlen(text)));
}

// Measures the stored copy, so a null caption counts as an empty one with width 0.
int SMessageDialog::TakeCaption(const char* caption)
{
    captionText.Set(OrEmpty(caption));
    SetTitleText(captionText.c_str());
    titleLabel->SetLabel(captionText.c_str());
    return CaptionWidth(captionText.c_str());
}

void SMessageDialog::TakeMessage()
{
    messageLabel->SetLabel(messageText.c_str(), messageFont, messageLabel->alignment);
    messageLabel->Refresh();
}

// Lays the box out without showing it. The wider of message and caption decides the width: with m
// = 200 and a text height of 28, the window is 264 by 156 and both labels are 244 wide, which
// leaves 10 on each side. The message label covers 40 to 106, and the button sits at 112, 116, its
// middle at 132, half the window width.
void SMessageDialog::SetMessage(const char* message, const char* caption)
{
    messageText.Set(OrEmpty(message));
    const Extent e = MeasureMessage(messageText.c_str());
    const int t = TakeCaption(caption);
    TakeMessage();
    const int m = std::max(e.width, t);
    titleLabel->SetSize(m + 44, 20);
    messageLabel->SetSize(m + 44, e.height + 38);
    okButton->SetPosition(((m + 64) >> 1) - 20, e.height + 88);
    okButton->Refresh();
    SetSize(m + 64, e.height + 128);
}

// Lays out first, so the window is already at its final size when it is mapped. No modal loop runs
// here.
void SMessageDialog::ShowMessage(const char* message, const char* caption)
{
    SetMessage(message, caption);
    Show();
    Foreground(true);
    SetShown(true);
}

void SMessageDialog::ShowModal(const char* message, const char* caption)
{
    messageText.Set(OrEmpty(message));
    const Extent e = MeasureMessage(messageText.c_str());
    // Sized by the message alone: a wider caption is cut by the title line.
    SetSize(e.width + 64, e.height + 128);
    // The returned caption width is dropped on purpose of the message-only sizing; the call still
    // sets the title line and window title.
    TakeCaption(caption);
    titleLabel->SetSize(e.width + 44, 20);
    messageLabel->SetLabel(messageText.c_str());
    messageLabel->SetSize(e.width + 44, e.height + 38);
    messageLabel->Refresh();
    okButton->SetPosition(((e.width + 64) >> 1) - 20, e.height + 88);
    okButton->Refresh();
    Show();
    Foreground(true);
    SetShown(true);
    SetModal(true);
    // Pushes the buffered map and size requests to the server before the loop takes over.
    if (Display* d = CurrentDisplay()) XFlush(d);
    RunModalLoop();
}

// Arithmetic on the layout is the same as in SetMessage, with y as the button's top: y - 50 is the
// text height plus 38, and y + 40 is the text height plus 128.
void SMessageDialog::ShowInfo(const char* message, const char* caption)
{
    messageText.Set(OrEmpty(message));
    const Extent e = MeasureMessage(messageText.c_str());
    const int y = e.height + 88;
    const int t = TakeCaption(caption);
    TakeMessage();
    const int m = std::max(e.width, t);
    titleLabel->SetSize(m + 44, 20);
    messageLabel->SetSize(m + 44, y - 50);
    okButton->SetPosition(((m + 64) >> 1) - 20, y);
    okButton->Refresh();
    SetSize(m + 64, y + 40);
    // Comes after SetSize, because centring depends on the final size. Without a display object
    // the box keeps its position.
    if (SDisplay* d = vrel::system::sd.display) d->CenterOnWindow(this);
    Foreground(true);
    Show();
    Foreground(true);
    SetShown(true);
}

// Reacts only to a click from the OK button whose a is 1; other events are dropped.
void SMessageDialog::ParseEvent(SEvent* e)
{
    if (!e || !EventHandled(eventClick) || e->type != eventClick || e->a != 1
        || e->sender != okButton)
        return;
    CloseDialog();
    // The button is still used after CloseDialog, so closing must not delete the box or its
    // children. Releasing the capture and resetting the input keeps the button from holding on to
    // the finished click.
    if (okButton->style & styleCapture) okButton->MouseReleaseCapture();
    if (okButton->input) okButton->input->Reset();
}

} // namespace vrel::gui
