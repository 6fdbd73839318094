// Template windows: one row (or a few rows) of Qt controls in dialog units, keys and
// notifications forwarded to the core's model.
#include "ui/TemplateWindow.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "platform/FontService.h"
#include "platform/TextCodec.h"
#include "ui/QtLayerCombo.h"
#include "ui/QtTvEdit.h"

// The resources live in a static library: make sure they are linked in and registered.
static void InitPanePictures()
{
    // The macro declares a function of its own and must not be expanded inside a namespace, so
    // this function stands before the unnamed one.
    Q_INIT_RESOURCE(tarvendix);
}

namespace {

// The core's texts are in code page 1252 and Qt's are Unicode; FromCp and ToCp go through UTF-8.
// Every text that passes between model and widgets has to take this way, or umlauts are garbled.
QString FromCp(const std::string& text)
{
    return QString::fromStdString(Cp1252ToUtf8(text));
}
std::string ToCp(const QString& text)
{
    return Utf8ToCp1252(text.toStdString());
}

// A null name gives a null icon, which the constructor tests to fall back to a text caption.
QIcon PictureIcon(const char* name)
{
    InitPanePictures();
    return name ? QIcon(QStringLiteral(":/panes/%1.png").arg(QString::fromLatin1(name))) : QIcon();
}

// A label with no control to lead to: "&&" stands for "&", a single "&" marks nothing.
void DropMnemonic(QLabel* label)
{
    if (!label)
        return;
    const QString text = label->text();
    QString plain;
    // An "&" with a character after it is skipped and that character is copied, whatever it is:
    // "&Name" becomes "Name" and "A && B" becomes "A & B". An "&" at the very end is dropped.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        else if (text[i] == QLatin1Char('&'))
            continue;
        plain += text[i];
    }
    label->setText(plain);
}

constexpr int kLayerListControl = 6386;

// Asks isHidden and not isVisible: before the window is shown no control is visible yet, but only
// those hidden on purpose are to be passed over.
bool TakesFocus(const QWidget* w)
{
    return w && w->isEnabled() && !w->isHidden() && w->focusPolicy() != Qt::NoFocus &&
           !qobject_cast<const QLabel*>(w);
}

} // namespace

// Falls back to the application's font family when the font service finds no match; the size is 8
// points in either case. TemplateControls measures this font, so a change here rescales the widths
// of all templates.
QFont TemplateFont()
{
    QFont font = QApplication::font();
    FontFamilyInfo info;
    if (GetFontService().FindFontFamily("MS Sans Serif", info))
        font.setFamily(FromCp(info.faceName));
    font.setPointSize(8);
    return font;
}

// Builds the widgets in template order and registers those with a positive id in m_widgets and
// m_ids. Read, Write and Focus work through these maps, so a control without such an id is shown
// but never read or written. As a child of the host, this object is deleted together with it.
TemplateControls::TemplateControls(QWidget* host, PaneWindowOwner& owner,
                                   const DialogTemplate& tmpl)
    : QObject(host), m_host(host), m_owner(&owner)
{
    host->setFont(TemplateFont());
    const QFontMetrics metrics(host->font());
    // Dialog units: a quarter of the average character width, an eighth of its height.
    auto duX = [&](int du) { return du * metrics.averageCharWidth() / 4; };
    auto* rows = new QVBoxLayout(host);
    rows->setContentsMargins(duX(2), 1, duX(2), 1);
    rows->setSpacing(2);
    QHBoxLayout* row = nullptr;
    QButtonGroup* group = nullptr;
    QLabel* pendingLabel = nullptr;
    for (int index = 0; index < int(tmpl.controls.size()); ++index) {
        const ControlTemplate& c = tmpl.controls[std::size_t(index)];
        // The first control always opens a row; after that, each index listed in rowBreaks opens
        // one. With five controls and a break at 3, the rows hold 0 to 2 and 3 to 4.
        if (!row || std::find(tmpl.rowBreaks.begin(), tmpl.rowBreaks.end(), index) !=
                        tmpl.rowBreaks.end()) {
            row = new QHBoxLayout;
            row->setSpacing(duX(4));
            rows->addLayout(row);
            // A label ends with its row: it leads to nothing on the next one.
            DropMnemonic(pendingLabel);
            pendingLabel = nullptr;
        }
        const QString text = FromCp(c.text ? c.text : "");
        QWidget* w = nullptr;
        switch (c.kind) {
        case ControlKind::Label:
            w = new QLabel(text, host);
            break;
        case ControlKind::Edit: {
            // Every edit is a number field; a text field simply never reads as one.
            auto* edit = new QtTvEdit(c.id, host);
            // QtTvEdit names itself "control-" plus its id. The name is cleared so that the code
            // at the end of the loop sets the plain id as for the other controls.
            edit->setObjectName(QString());
            edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            // textEdited fires for the user's typing and not for setText, so the model is not told
            // of its own writes.
            connect(edit, &QLineEdit::textEdited, this, [this, id = c.id] {
                if (m_owner && !m_writing)
                    m_owner->OnControlNotify(id, ControlNotify::Changed);
            });
            w = edit;
            break;
        }
        case ControlKind::Check: {
            auto* box = new QCheckBox(text, host);
            connect(box, &QCheckBox::clicked, this, [this, id = c.id] {
                if (m_owner)
                    m_owner->OnControlNotify(id, ControlNotify::Clicked);
            });
            w = box;
            break;
        }
        case ControlKind::Radio: {
            auto* radio = new QRadioButton(text, host);
            // CtlGroup starts a new set of exclusive buttons, and the radios after it join that
            // set, even across rows or with other controls in between. Flags of group, none, none,
            // group, none give one set of three and one of two. Radios send no notification; the
            // model learns their state through Read.
            if ((c.flags & CtlGroup) || !group) {
                group = new QButtonGroup(this);
                m_groups.push_back(group);
            }
            group->addButton(radio);
            w = radio;
            break;
        }
        case ControlKind::DropList:
        case ControlKind::OwnerList: {
            auto* combo = new QComboBox(host);
            // activated fires only when the user picks an entry, so filling and selecting in Write
            // stays silent.
            connect(combo, &QComboBox::activated, this, [this, id = c.id] {
                if (m_owner)
                    m_owner->OnControlNotify(id, ControlNotify::SelChange);
            });
            // This icon size is also the mark by which Write tells an owner-drawn list from a text
            // list. Change the width of 60 in both places.
            if (c.kind == ControlKind::OwnerList)
                combo->setIconSize(QSize(60, 17));
            w = combo;
            break;
        }
        case ControlKind::ListBox: {
            auto* list = new QListWidget(host);
            // The layer lists of the options and move-to-layer dialogs draw their layers as
            // the coordinate bar does: hidden ones grey and struck out.
            if (c.id == kLayerListControl)
                list->setItemDelegate(new LayerItemDelegate(list));
            // Unlike the combo's activated, this signal also fires when code changes the row, so
            // the m_writing test is needed to keep Write from notifying the model.
            connect(list, &QListWidget::currentRowChanged, this, [this, id = c.id] {
                if (m_owner && !m_writing)
                    m_owner->OnControlNotify(id, ControlNotify::SelChange);
            });
            w = list;
            break;
        }
        case ControlKind::Button:
        case ControlKind::OwnerButton: {
            auto* button = new QPushButton(text, host);
            // In a QDialog, push buttons are auto-default and Return could click one. Return
            // belongs to the model's OnEnterKey, called from eventFilter.
            button->setAutoDefault(false);
            // Write changes captions only for the buttons noted here; owner-drawn ones keep the
            // picture or text given below.
            if (c.kind == ControlKind::Button && c.id > 0)
                m_textButtons.insert(c.id);
            if (c.kind == ControlKind::OwnerButton) {
                const QIcon icon = PictureIcon(owner.OwnerDrawPicture(c.id, 0));
                if (!icon.isNull()) {
                    button->setIcon(icon);
                    button->setIconSize(QSize(20, 15));
                    button->setText(QString());
                }
                // With neither picture nor text the button would be blank, so it gets a caption by
                // its id.
                if (button->text().isEmpty() && icon.isNull())
                    button->setText(c.id == 1   ? QStringLiteral("OK")
                                    : c.id == 2 ? QStringLiteral("Abbrechen")
                                                : QStringLiteral("\u25B6"));
            }
            connect(button, &QPushButton::clicked, this, [this, id = c.id] {
                if (!m_owner)
                    return;
                // Ids 1 and 2 go to OnOK and OnCancel and never arrive as a Clicked notification.
                if (id == 1)
                    m_owner->OnOK();
                else if (id == 2)
                    m_owner->OnCancel();
                else
                    m_owner->OnControlNotify(id, ControlNotify::Clicked);
            });
            w = button;
            break;
        }
        case ControlKind::MicroScroll:
            w = MakeMicroScroll(host, c.id);
            break;
        }
        if (c.width > 0)
            w->setMinimumWidth(duX(c.width));
        if (c.kind == ControlKind::ListBox)
            w->setMinimumHeight(metrics.height() * 8);
        w->setHidden(c.flags & CtlHidden);
        w->setEnabled(!(c.flags & CtlDisabled));
        // A label's mnemonic leads to the control after it (and shows underlined); a label
        // that heads a column has none to lead to and shows its text plain.
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // Two labels in a row: the first one found no control, so its mnemonic is removed
            // before the second takes its place.
            DropMnemonic(pendingLabel);
            // The label waits for the next control in the row. The scroll arrows are passed over
            // because they take no focus, so the mnemonic goes to the control after them.
            pendingLabel = label->text().contains('&') ? label : nullptr;
        } else if (pendingLabel && c.kind != ControlKind::MicroScroll) {
            pendingLabel->setBuddy(w);
            pendingLabel = nullptr;
        }
        // The filter sees each control's keys and focus changes before the control does.
        w->installEventFilter(this);
        row->addWidget(w);
        if (c.id > 0) {
            // The template's ids stay the controls' object names.
            if (w->objectName().isEmpty())
                w->setObjectName(QString::number(c.id));
            // Ids should be unique within a template: a second control with the same id replaces
            // the first in m_widgets, and Read and Write then reach only the later one.
            m_widgets.insert(c.id, w);
            m_ids.insert(w, c.id);
        }
    }
    DropMnemonic(pendingLabel);
    if (row)
        row->addStretch(1);
    // The host is watched as well, for keys that arrive while the host itself has the focus or
    // that a control passes up to it.
    host->installEventFilter(this);
}

QWidget* TemplateControls::MakeMicroScroll(QWidget* host, int id)
{
    // Two arrows stacked: up sends scroll code 0, down code 1.
    auto* spin = new QWidget(host);
    spin->setObjectName(QString::number(id));
    auto* arrows = new QVBoxLayout(spin);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    for (int code = 0; code < 2; ++code) {
        auto* arrow = new QToolButton(spin);
        arrow->setArrowType(code == 0 ? Qt::UpArrow : Qt::DownArrow);
        arrow->setObjectName(QStringLiteral("%1-%2").arg(id).arg(code == 0 ? "up" : "down"));
        arrow->setFixedSize(14, 9);
        arrow->setFocusPolicy(Qt::NoFocus);
        arrows->addWidget(arrow);
        connect(arrow, &QToolButton::clicked, this, [this, id, code] {
            if (m_owner)
                m_owner->OnControlNotify(id, code == 0 ? ControlNotify::ScrollUp
                                                       : ControlNotify::ScrollDown);
        });
    }
    spin->setFocusPolicy(Qt::NoFocus);
    return spin;
}

// Copies into the set only what the user can change: text, check state or selected entry,
// according to the widget's type. Labels and buttons leave their state's values as they were. A
// list with nothing selected yields -1.
void TemplateControls::Read(ControlSet& controls) const
{
    for (auto it = m_widgets.begin(); it != m_widgets.end(); ++it) {
        ControlState& state = controls[it.key()];
        QWidget* w = it.value();
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            state.text = ToCp(edit->text());
        else if (auto* box = qobject_cast<QCheckBox*>(w))
            state.check = box->isChecked() ? 1 : 0;
        else if (auto* radio = qobject_cast<QRadioButton*>(w))
            state.check = radio->isChecked() ? 1 : 0;
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            state.listIndex = combo->currentIndex();
        else if (auto* list = qobject_cast<QListWidget*>(w))
            state.listIndex = list->currentRow();
    }
}

// Puts the model's state into the widgets. While m_writing is set, changed rows and lost focus are
// not reported, so the model does not get its own changes back as user input.
void TemplateControls::Write(const ControlSet& controls)
{
    m_writing = true;
    // An exclusive group refuses to uncheck its checked button. Exclusivity is lifted so that
    // every radio takes exactly the state the model gives, in whatever order they come, and is set
    // again at the end.
    for (QButtonGroup* group : m_groups)
        group->setExclusive(false);
    for (const auto& [id, state] : controls.All()) {
        QWidget* w = m_widgets.value(id, nullptr);
        // The set may hold ids for which this template has no widget.
        if (!w)
            continue;
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // Writes only a text that differs, because setText moves the cursor to the end and
            // drops the selection, which would disturb a user who is typing.
            if (ToCp(edit->text()) != state.text)
                edit->setText(FromCp(state.text));
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            label->setText(FromCp(state.text));
        } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
            box->setChecked(state.check != 0);
        } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
            radio->setChecked(state.check != 0);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            if (combo->count() != int(state.items.size())) {
                combo->clear();
                for (std::size_t i = 0; i < state.items.size(); ++i) {
                    // Owner-drawn lists show a picture per entry and no text; after Detach, or
                    // where the model names no picture, the entry stays empty but keeps its place,
                    // so the indexes still match.
                    if (combo->iconSize().width() == 60) {
                        const char* picture =
                            m_owner ? m_owner->OwnerDrawPicture(id, int(i)) : nullptr;
                        combo->addItem(PictureIcon(picture), QString());
                    } else {
                        combo->addItem(FromCp(state.items[i]));
                    }
                }
            }
            combo->setCurrentIndex(state.listIndex);
        } else if (auto* button = qobject_cast<QPushButton*>(w);
                   button && m_textButtons.contains(id) && !state.text.empty() &&
                   button->icon().isNull()) {
            // A plain button's caption can change ("Detail>>" and "Basic<<"); a picture
            // button's picture carries its caption.
            button->setText(FromCp(state.text));
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            // Refilled on each write. Clearing and selecting both move the current row, and
            // m_writing holds back the notifications.
            list->clear();
            for (const std::string& item : state.items)
                list->addItem(FromCp(item));
            list->setCurrentRow(state.listIndex);
        }
        // Hiding or disabling the focused field takes its focus away; as m_writing is still set,
        // that is not reported as KillFocus.
        w->setHidden(!state.visible);
        w->setEnabled(state.enabled);
    }
    for (QButtonGroup* group : m_groups)
        group->setExclusive(true);
    m_writing = false;
}

// An id of 0 or one without a widget means the first control that can take the focus. Registered
// controls are tried first, so that inner parts of a composite widget do not win; only if none
// fits does any child do.
void TemplateControls::Focus(int id)
{
    QWidget* target = id ? m_widgets.value(id, nullptr) : nullptr;
    if (!target)
        for (QWidget* w : m_host->findChildren<QWidget*>())
            if (TakesFocus(w) && m_ids.contains(w)) {
                target = w;
                break;
            }
    if (!target) {
        for (QWidget* w : m_host->findChildren<QWidget*>())
            if (TakesFocus(w)) {
                target = w;
                break;
            }
    }
    if (target) {
        target->setFocus(Qt::OtherFocusReason);
        // The whole text is selected so that typing replaces it.
        if (auto* edit = qobject_cast<QLineEdit*>(target))
            edit->selectAll();
    }
}

bool TemplateControls::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // No accelerator acts while a pane or dialog has the focus: every key is its own.
        event->accept();
        // Accepting makes Qt deliver the key as an ordinary KeyPress instead of firing a shortcut;
        // false lets the event go on to the control.
        return false;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Combinations with Ctrl or Alt stay with the control, such as copy and paste in a field.
        if (!m_owner || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            break;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Returning true ends the key here, so neither the control nor QDialog's own handling
            // of Return and Esc acts on it.
            m_owner->OnEnterKey();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            m_owner->OnCancel();
            return true;
        }
        break;
    }
    case QEvent::FocusOut:
        // Only line edits with a registered id report KillFocus. The filter runs before the
        // field's own focusOutEvent, so the model hears of it first.
        if (m_owner && !m_writing && qobject_cast<QLineEdit*>(watched))
            if (int id = m_ids.value(watched, 0))
                m_owner->OnControlNotify(id, ControlNotify::KillFocus);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

PaneWidget::PaneWidget(QWidget* mainWindow, PaneWindowOwner& owner, const DialogTemplate& tmpl)
    : QWidget(mainWindow)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    setObjectName(QStringLiteral("pane-%1").arg(tmpl.id));
    // With a title the pane is a tool window of its own; without one it stays a child placed
    // inside the main window.
    if (tmpl.title && *tmpl.title) {
        setWindowFlags(Qt::Tool);
        setWindowTitle(FromCp(tmpl.title));
    }
    m_controls = new TemplateControls(this, owner, tmpl);
    // A child hidden explicitly stays hidden when its parent is shown, so the pane appears only on
    // request.
    hide();
}

void PaneWidget::closeEvent(QCloseEvent* event)
{
    // The system menu's close: the model decides (the format dialog stores and hides).
    event->ignore();
    if (PaneWindowOwner* owner = m_controls->Owner())
        owner->OnClose();
}

bool PaneWidget::HasFocus() const
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

// Does nothing if the other pane is not a PaneWidget or has no such control. The corner is a
// screen position; a pane that is a child needs it in its parent's coordinates, while a window
// takes it as it is.
void PaneWidget::MoveOntoControl(PaneWindow& other, int controlId)
{
    auto* pane = dynamic_cast<PaneWidget*>(&other);
    QWidget* control = pane ? pane->Controls()->Control(controlId) : nullptr;
    if (!control)
        return;
    const QPoint corner = control->mapToGlobal(QPoint(0, 0));
    move(parentWidget() && !isWindow() ? parentWidget()->mapFromGlobal(corner) : corner);
    raise();
}

void PaneWidget::Destroy()
{
    // Comes before hide: hiding a focused field sends FocusOut, which eventFilter reports to the
    // owner as long as m_owner is set.
    m_controls->Detach();
    hide();
    // Deletion waits for the event loop, so Destroy can be called from a handler of one of the
    // pane's own controls.
    deleteLater();
}

ModalTemplateDialog::ModalTemplateDialog(QWidget* parent, PaneWindowOwner& owner,
                                         const DialogTemplate& tmpl)
    : QDialog(parent), m_owner(owner)
{
    setWindowTitle(FromCp(tmpl.title ? tmpl.title : ""));
    setObjectName(QStringLiteral("dialog-%1").arg(tmpl.id));
    m_controls = new TemplateControls(this, owner, tmpl);
}

bool ModalTemplateDialog::HasFocus() const
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

void ModalTemplateDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Done at showing, when the window is up and the model has had its chance to fill, hide and
    // disable controls.
    m_controls->Focus(m_focus);
}

// QDialog's own reject is not called, so the dialog stays open unless the model ends it in
// OnCancel.
void ModalTemplateDialog::reject()
{
    // The window's close button: Cancel as the model does it.
    m_owner.OnCancel();
}

// Tries the tool bar, then the top of the central widget, then the top of the main window; the
// last two use the pane's preferred height. The place is in the main window's coordinates, so the
// pane must be its direct child and not a titled tool window.
void PlaceOverToolbar(QWidget* mainWindow, QWidget* pane)
{
    if (!mainWindow || !pane)
        return;
    QRect place;
    if (QWidget* bar = mainWindow->findChild<QWidget*>(QStringLiteral("toolbar-0xE800"))) {
        // Over the bar: its top-left corner, its client size.
        place = QRect(bar->mapTo(mainWindow, QPoint(0, 0)), bar->size());
    } else if (auto* main = qobject_cast<QMainWindow*>(mainWindow); main && main->centralWidget()) {
        QWidget* client = main->centralWidget();
        place = QRect(client->mapTo(mainWindow, QPoint(0, 0)),
                      QSize(client->width(), pane->sizeHint().height()));
    } else {
        place = QRect(0, 0, mainWindow->width(), pane->sizeHint().height());
    }
    pane->setGeometry(place);
    // Raised because the bar or central widget shares the place and would otherwise be able to
    // cover the pane.
    pane->raise();
    pane->show();
}
