// The message box: a caption line, a multi-line message and an OK button, sized to its text.
#pragma once

#include "vrel/data/datastring.h"
#include "vrel/gui/SDialog.h"

namespace vrel::gui {

template <bool B>
class SLabel;
template <bool B>
class SButton;

class SMessageDialog : public SDialog {
public:
    // The size of a text as the box lays it out.
    struct Extent {
        int width = 0;
        int height = 0;
    };

    // Builds the whole box, hidden.
    SMessageDialog();
    ~SMessageDialog() override;

    // Closes the box when its OK button is clicked.
    void ParseEvent(SEvent* event) override;

    // Appended after the dialog's interface, in this order.
    virtual void ShowMessage(const char* message, const char* caption);
    virtual void SetMessage(const char* message, const char* caption);
    virtual void ShowModal(const char* message, const char* caption);
    using SDialog::ShowModal;

    // The layout of an information message (SInfo): centred on its monitor,
    // raised and shown; returns at once.
    void ShowInfo(const char* message, const char* caption);

    // Lines split at newlines; an empty line is as tall as the line before it.
    Extent MeasureMessage(const char* message) const;
    // Width of the caption in the title font.
    int CaptionWidth(const char* caption) const;

    SLabel<false>* titleLabel = nullptr;
    SLabel<false>* messageLabel = nullptr;
    SButton<false>* okButton = nullptr;
    vrel::data::datastring<32> messageText;
    vrel::data::datastring<32> captionText;
    context::SDrawFont* messageFont = nullptr;

private:
    // Caption into the title line and the window title; returns its width.
    int TakeCaption(const char* caption);
    // messageText into the message label.
    void TakeMessage();
};

} // namespace vrel::gui
