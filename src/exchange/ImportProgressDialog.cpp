// The import progress dialog: its window through the shell's factory and the percentage bar.
#include "exchange/ImportProgressDialog.h"

#include <cstdio>

#include "platform/DeviceContext.h"

namespace {

// Creates the progress window through a replaceable factory and passes texts and bar updates on to
// it. Without a factory, or when the factory returns null, the calls that follow do nothing, so an
// import needs no window to run. The window pointer is the shared state: Create sets it if it is
// null, Destroy clears it, and the destructor calls Destroy. ShowProgress paints the bar straight
// into the field's device context.
ImportProgressWindowFactory& Factory()
{
    static ImportProgressWindowFactory factory = nullptr;
    return factory;
}

constexpr int kBarField = 6441;

} // namespace

void SetImportProgressWindowFactory(ImportProgressWindowFactory factory)
{
    Factory() = factory;
}

ImportProgressDialog::~ImportProgressDialog()
{
    Destroy();
}

bool ImportProgressDialog::Create()
{
    if (!window_ && Factory())
        window_ = Factory()(*this);
    return window_ != nullptr;
}

void ImportProgressDialog::Destroy()
{
    if (window_) {
        ImportProgressWindow* window = window_;
        // Cleared before Close, so that a call back into this object during the close finds no
        // window and cannot close it twice.
        window_ = nullptr;
        window->Close();
    }
}

void ImportProgressDialog::SetCaption(const std::string& text)
{
    if (window_)
        window_->SetCaption(text);
}

void ImportProgressDialog::SetFieldText(int fieldId, const std::string& text)
{
    if (window_)
        window_->SetFieldText(fieldId, text);
}

void ImportProgressDialog::ShowField(int fieldId, bool show)
{
    if (window_)
        window_->ShowField(fieldId, show);
}

void ImportProgressDialog::ShowProgress(int32_t done, int32_t total, int16_t base, int16_t span)
{
    DCRect r;
    if (!window_ || !window_->GetFieldClientRect(kBarField, r))
        return;
    DeviceContext* dc = window_->GetFieldDC(kBarField);
    if (!dc)
        return;
    dc->SelectClipRegion(nullptr);
    float f = 0.0f;
    DCRect bar = r;
    bar.right = r.left;
    if (total != 0) {
        // With done 500000 of 1000000, base 0 and span 100, f is 0.5, so a field 200 wide is
        // filled for its first 100 units.
        f = float((double(done) / double(total) * span + base) / 100.0);
        // A count past its total must not paint outside the field.
        double right = double(r.left) + double(r.Width()) * double(f);
        right = right < r.left ? r.left : (right > r.right ? r.right : right);
        bar.right = int(right);
        dc->FillRect(bar, DCBrush{false, 0x02FF0000});
    }
    const DCRect rest{bar.right, r.top, r.right, r.bottom};
    dc->FillRect(rest, DCBrush{false, 0x02FFFFFF});

    char text[16];
    std::snprintf(text, sizeof text, "%d%%", int(100.0f * f));
    dc->SelectFont(window_->GetDialogFont());
    dc->SetBkMode(BK_TRANSPARENT);
    const DCSize extent = dc->GetTextExtent(text);
    const int x = (r.left + r.right) / 2 - extent.cx / 2;
    const int y = r.top + 2;
    // The same text is drawn at one position twice, clipped first to the bar and then to the rest,
    // so that a digit crossing the edge changes colour there.
    if (total != 0) {
        const DCRegion onBar(bar);
        dc->SelectClipRegion(&onBar);
        dc->SetTextColor(0x02FFFFFF);
        dc->TextOut(x, y, text);
    }
    const DCRegion beside(rest);
    dc->SelectClipRegion(&beside);
    dc->SetTextColor(0x02FF0000);
    dc->TextOut(x, y, text);
    dc->SelectClipRegion(nullptr);
    window_->ReleaseFieldDC(kBarField, dc);
}
