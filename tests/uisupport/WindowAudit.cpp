/*
 * Audits a window as a user meets it, and answers each problem as a line of text. AuditWindow
 * builds the window at two font sizes, shows it and has ForEachPage bring up one page after
 * another; on each page Faults joins the results of three checks, and the page is then rendered to
 * two pictures. The mnemonic and layout checks read the widget tree through Visible, while the tab
 * order check sends real key presses and so moves the focus. The window must be shown and its
 * queued work settled before a check runs, since geometry, visibility and focus are read live. The
 * application font is shared by the whole program, so AppFontSize puts it back when it goes.
 */
#include "uisupport/WindowAudit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QRegularExpression>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QWizard>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "shell/SpinButton.h"
#include "uisupport/ShellTestEnv.h"


namespace audit {
namespace {

// A text's mnemonic letter, lower case, or a null char.
QChar Mnemonic(const QString& text) {
    // Stopping one short of the end keeps text[i + 1] in range, so a trailing ampersand counts as
    // no mnemonic.
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            // Steps over the second half of an escaped pair: "Save && &Exit" gives 'e', not a
            // letter taken from the pair.
            ++i;
            continue;
        }
        // "time & date" is a plain ampersand, not a mnemonic.
        return text[i + 1].isLetterOrNumber() ? text[i + 1].toLower() : QChar();
    }
    return {};
}

// The text as drawn, for measuring and matching. A control character stands in for each escaped
// pair while the single markers are removed, so "A && &B" becomes "A & B".
QString Plain(QString text) {
    text.replace("&&", "\x01");
    text.remove('&');
    text.replace("\x01", "&");
    return text;
}

// Identifies a widget in a fault line by class, object name and text, as in QPushButton#apply
// "&Apply". The markers stay in, so the reader sees which letter was meant. Parts that are empty
// are left out.
QString Name(const QWidget* w) {
    const QString cls = w->metaObject()->className();
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
    if (auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w)) text = g->title();
    QString id = w->objectName().isEmpty() ? QString() : "#" + w->objectName();
    return cls + id + (text.isEmpty() ? QString() : " \"" + text + "\"");
}

// Inside an item view or a scroll area's viewport, widgets belong to that control, not to the window.
bool InsideCompound(const QWidget* w, const QWidget* window) {
    // The walk starts at the parent, so a spin box is itself listed while the line edit inside it
    // is not. Contents of a plain scroll area are still judged.
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QTextEdit*>(p) ||
            qobject_cast<const QPlainTextEdit*>(p))
            return true;
    }
    return false;
}

// isVisibleTo asks about the widget relative to the window, so controls on tab pages not in front
// drop out. That is why each page has to be brought up and checked in turn.
QList<QWidget*> Visible(QWidget* window) {
    QList<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isVisibleTo(window) && !w->isWindow() && !InsideCompound(w, window)) out << w;
    }
    return out;
}

bool IsInput(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}

QRect InWindow(const QWidget* w, const QWidget* window) {
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

// Buttons a button box or wizard names from the platform ("OK", "Cancel") answer Enter and Escape.
bool StandardButton(const QAbstractButton* b) {
    if (auto* box = qobject_cast<QDialogButtonBox*>(b->parentWidget())) {
        // buttonRole takes a non-const pointer but is only asked a question here. Other roles,
        // such as Help or Apply, do not count as standard.
        const QDialogButtonBox::ButtonRole role = box->buttonRole(const_cast<QAbstractButton*>(b));
        return role == QDialogButtonBox::AcceptRole || role == QDialogButtonBox::RejectRole;
    }
    for (const QWidget* p = b->parentWidget(); p; p = p->parentWidget()) {
        if (auto* wiz = qobject_cast<const QWizard*>(p)) {
            // Of a wizard's buttons only Cancel is excused; Back and Next still need a letter.
            return b == wiz->button(QWizard::CancelButton);
        }
    }
    return false;
}

// The nearest visible widget right (or left) of `label` on its row in the same parent.
QWidget* Neighbour(QLabel* label, const QList<QWidget*>& visible, bool right) {
    // Geometry is relative to the parent, so only siblings of the label can be compared with it.
    const QRect r = label->geometry();
    QWidget* best = nullptr;
    int bestGap = 0;
    for (QWidget* w : visible) {
        if (w == label || w->parentWidget() != label->parentWidget()) continue;
        const QRect g = w->geometry();
        // On the same row means that the widget spans the label's vertical centre, whatever its
        // height.
        if (g.bottom() < r.center().y() || g.top() > r.center().y()) continue;
        const int gap = right ? g.left() - r.right() : r.left() - g.right();
        // A negative gap means the widget lies on the other side or overlaps. A label covering x
        // 10 to 59 and a field starting at 66 have a gap of 7; on a tie the earlier widget in the
        // list stays.
        if (gap < 0) continue;
        if (!best || gap < bestGap) {
            best = w;
            bestGap = gap;
        }
    }
    return best;
}

// An input widget of `w` itself or its first child that takes focus (a row of edit and spin).
bool Editable(QWidget* w) {
    // A read-only line edit only displays a value, so the label before it needs no letter.
    if (!IsInput(w) || !w->isEnabled()) return false;
    if (auto* e = qobject_cast<QLineEdit*>(w)) return !e->isReadOnly();
    return true;
}

// Accepts null because Neighbour finds nothing at the end of a row. Descendants are searched too,
// for a field wrapped in a container; isVisible is true only once the window is on screen.
bool LeadsToInput(QWidget* w) {
    if (!w) return false;
    if (Editable(w)) return true;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (c->isVisible() && Editable(c)) return true;
    }
    return false;
}

// A unit after a field (or its spin arrows) labels nothing.
bool TakesFocus(QWidget* w) {
    if (!w) return false;
    // Tests the Tab bit alone: a strong focus policy contains it, a click-only policy does not.
    if (w->focusPolicy() & Qt::TabFocus) return true;
    // Spin arrows step their edit, which holds the focus for them.
    if (auto* spin = qobject_cast<CSpinButton*>(w)) return spin->Buddy() != nullptr;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (c->focusPolicy() & Qt::TabFocus) return true;
    }
    return false;
}

// A label in a group whose title has a mnemonic: the group's letter reaches its field.
bool GroupReaches(QLabel* label) {
    // Only a group box that is the label's direct parent counts, not one further up.
    auto* group = qobject_cast<QGroupBox*>(label->parentWidget());
    return group && !Mnemonic(group->title()).isNull();
}

// Climbs from `w` to the widget directly under `ancestor`, which is `w` itself if it is already
// there; null when `ancestor` is not above it. Two results for one ancestor share a coordinate
// system and can be compared.
QWidget* ChildOf(QWidget* ancestor, QWidget* w) {
    while (w && w->parentWidget() != ancestor) w = w->parentWidget();
    return w;
}

// The nearest widget strictly above both. If `a` sits inside `b`, the search passes `b` and ends
// at a parent of `b`.
QWidget* CommonAncestor(QWidget* a, QWidget* b) {
    for (QWidget* p = a->parentWidget(); p; p = p->parentWidget()) {
        if (p->isAncestorOf(b)) return p;
    }
    return nullptr;
}

// True when `b` reads before `a`: on its row and left of it, in its column and above it, or
// (for two cells of one grid) on a row above. Two groups in different columns may be read
// row by row or column by column.
bool ReadsBefore(const QRect& b, const QRect& a, bool cells) {
    // The shared height of the two, negative when one is wholly below the other. Rows 0 to 23 and
    // 2 to 21 share 19, more than half of the smaller height of 20, so they count as one row and
    // only left and right decide.
    const int vertical = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    if (vertical > std::min(a.height(), b.height()) / 2) return b.center().x() < a.left();
    const int horizontal = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
    // The slack of 2 lets neighbours touch or overlap slightly: a bottom at 31 is still above a
    // top at 30.
    if (horizontal > 0 || cells) return b.bottom() < a.top() + 2;
    return false;
}

}  // namespace

QStringList MnemonicFaults(QWidget* window) {
    QStringList faults;
    const QList<QWidget*> visible = Visible(window);
    // Gathers the users of each letter across buttons, labels, groups and tabs, so that a clash
    // between different kinds of control is found too. Mnemonic lowers the case, so "&Save" and
    // "Re&set" meet under 's'.
    QMap<QChar, QStringList> used;
    for (QWidget* w : visible) {
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            // A button without text has nowhere to show a letter, and buttons inside a tab bar
            // belong to the bar.
            if (b->text().isEmpty() || qobject_cast<QTabBar*>(b->parentWidget())) continue;
            auto* box = qobject_cast<QDialogButtonBox*>(b->parentWidget());
            const bool standard = box && box->standardButton(b) != QDialogButtonBox::NoButton;
            if (qobject_cast<QPushButton*>(b) && !StandardButton(b) && !standard && b->toolTip().isEmpty() &&
                !qobject_cast<QWizard*>(b->window()))
                faults << "no tool tip: " + Name(b);
            const QChar m = Mnemonic(b->text());
            if (!m.isNull())
                used[m] << Name(b);
            // A "?" beside a labelled field is reached by Tab from that field.
            else if (!StandardButton(b) && b->isEnabled() && Plain(b->text()).contains(QRegularExpression("\\w")))
                faults << "no mnemonic: " + Name(b);
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            // In rich text an ampersand starts a character entity, so it cannot be read as a
            // mnemonic marker.
            if (l->textFormat() == Qt::RichText || l->text().isEmpty()) continue;
            const QChar m = Mnemonic(l->text());
            // A label's letter hands the focus to its buddy, so without one it leads nowhere and
            // is not counted as used. A label without a letter is a fault only if a field follows
            // it and nothing focusable precedes it: in "[20] L [5] dB" the "L" is a unit, although
            // a field stands to its right.
            if (!m.isNull() && !l->buddy())
                faults << "mnemonic without buddy: " + Name(l);
            else if (!m.isNull())
                used[m] << Name(l);
            else if (LeadsToInput(Neighbour(l, visible, true)) && !TakesFocus(Neighbour(l, visible, false)) &&
                     !GroupReaches(l))
                faults << "field label without mnemonic: " + Name(l);
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            // Group titles and tabs may go without a letter; they only take part in the search for
            // duplicates.
            const QChar m = Mnemonic(g->title());
            if (!m.isNull()) used[m] << Name(g);
        } else if (auto* t = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < t->count(); ++i) {
                const QChar m = Mnemonic(t->tabText(i));
                if (!m.isNull()) used[m] << "tab \"" + t->tabText(i) + "\"";
            }
        }
    }
    for (auto it = used.cbegin(); it != used.cend(); ++it) {
        if (it->size() > 1) faults << QString("mnemonic '%1' twice: ").arg(it.key()) + it->join(", ");
    }
    return faults;
}

QStringList TabOrderFaults(QWidget* window, bool judgeStart) {
    // Driven by the Tab key once round from where the focus is (or the start of the chain).
    window->activateWindow();
    // Without an active window the application reports no focus widget, and the walk would have
    // nowhere to start.
    QTest::qWaitForWindowActive(window);
    QWidget* first = QApplication::focusWidget();
    if (!first || !window->isAncestorOf(first)) {
        QTest::keyClick(window, Qt::Key_Tab);
        first = QApplication::focusWidget();
    }
    QList<QWidget*> stops;
    QStringList faults;
    // Ends when the focus leaves the window, comes to a control already visited or does not move,
    // so even a loop that misses the first stop terminates.
    for (QWidget* w = first; w && window->isAncestorOf(w) && !stops.contains(w);) {
        stops << w;
        QTest::keyClick(w, Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        if (next == w) {
            // Text that takes Tab as a character traps the keyboard user in the dialog (in a
            // sheet Ctrl+Tab turns the page instead); a lone button is its own cycle.
            if (IsInput(w)) faults << "Tab cannot leave " + Name(w);
            break;
        }
        w = next;
    }
    // Round the cycle, exactly one step goes back: from the last control read to the first.
    QStringList back;
    // Stands if no step goes back; otherwise the target of the backward step replaces it, as that
    // is where reading begins.
    QWidget* readFirst = stops.value(0);
    for (int i = 0; i < stops.size() && stops.size() > 1; ++i) {
        QWidget* a = stops[i];
        // The modulo closes the ring. Fields A to D in a column, opened on C, give the stops C, D,
        // A, B; only D to A goes back, so A is read first and the focus on C is reported.
        QWidget* b = stops[(i + 1) % stops.size()];
        QWidget* common = CommonAncestor(a, b);
        if (!common) continue;
        QWidget* ca = ChildOf(common, a);
        QWidget* cb = ChildOf(common, b);
        // The stops are compared through their branches under the common ancestor, so a whole
        // group is judged as a block. Only when both are direct children of it are they treated as
        // cells of one grid.
        if (ReadsBefore(cb->geometry(), ca->geometry(), ca == a && cb == b)) {
            back << "Tab goes back from " + Name(a) + " to " + Name(b);
            readFirst = b;
        }
    }
    // A single step back is the wrap. With more, all are listed, since nothing tells which of them
    // is the wrap, and the starting focus is not judged.
    if (back.size() > 1) faults << back;
    if (judgeStart && back.size() == 1 && first != readFirst)
        faults << "opens with the focus on " + Name(first) + ", not on " + Name(readFirst);
    return faults;
}

QStringList LayoutFaults(QWidget* window) {
    QStringList faults;
    const QList<QWidget*> visible = Visible(window);
    for (QWidget* w : visible) {
        const QFontMetrics fm = w->fontMetrics();
        // Zero means that no size is required, which is how widget types not handled below pass
        // the test.
        int need = 0;
        int needH = 0;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->text().isEmpty() || !l->pixmap().isNull()) continue;
            if (l->wordWrap()) {
                // A wrapped label grows downwards, so its needed height depends on the width it
                // was given.
                if (l->heightForWidth(l->width()) > l->height() + 1) faults << "text cut off below: " + Name(l);
                continue;
            }
            const QSize hint = l->minimumSizeHint();
            need = hint.width();
            needH = hint.height();
        } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
            need = c->sizeHint().width();
            needH = c->text().isEmpty() ? 0 : fm.height();
        } else if (auto* r = qobject_cast<QRadioButton*>(w)) {
            need = r->sizeHint().width();
            needH = fm.height();
        } else if (auto* p = qobject_cast<QPushButton*>(w)) {
            if (p->text().isEmpty()) continue;
            // Measures the text rather than the size hint, so a button squeezed into its padding
            // still passes. With text 60 wide the need is 64: a width of 63 passes by the one
            // pixel of tolerance, 62 is reported.
            need = fm.horizontalAdvance(Plain(p->text())) + 4;
            needH = fm.height();
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (g->title().isEmpty()) continue;
            need = fm.horizontalAdvance(Plain(g->title())) + 16;
        }
        if (need && (w->width() + 1 < need || w->height() + 1 < needH))
            faults << QString("cut off (%1x%2 of %3x%4): ").arg(w->width()).arg(w->height()).arg(need).arg(needH) +
                          Name(w);
    }
    for (QWidget* w : visible) {
        QWidget* parent = w->parentWidget();
        // Children of a scroll area's viewport may be larger than it or scrolled out of it.
        if (!parent || qobject_cast<QAbstractScrollArea*>(parent->parentWidget())) continue;
        if (!parent->rect().adjusted(-1, -1, 1, 1).contains(w->geometry()))
            faults << "outside its parent: " + Name(w) + " in " + Name(parent);
    }
    for (int i = 0; i < visible.size(); ++i) {
        QWidget* a = visible[i];
        // Stacked pages share one rectangle by design, and a tab widget's bar and page area may
        // overlap at the frame.
        if (qobject_cast<QStackedWidget*>(a->parentWidget()) || qobject_cast<QTabWidget*>(a->parentWidget())) continue;
        for (int j = i + 1; j < visible.size(); ++j) {
            QWidget* b = visible[j];
            if (b->parentWidget() != a->parentWidget()) continue;
            const QRect both = a->geometry().intersected(b->geometry());
            // Both directions must exceed 2 pixels, so frames that merely touch or share an edge
            // are not faults.
            if (both.width() > 2 && both.height() > 2) faults << "overlap: " + Name(a) + " and " + Name(b);
        }
    }
    return faults;
}

QStringList Faults(QWidget* window, bool judgeStart) {
    return MnemonicFaults(window) + TabOrderFaults(window, judgeStart) + LayoutFaults(window);
}

// Pictures go beside the seeds folder the build names, under artefacts/audit; a later picture of
// the same name replaces the earlier one.
void Keep(const QImage& image, const std::string& name) {
    const auto dir = std::filesystem::path(CALVENOR_FUZZ_SEEDS).parent_path() / "artefacts" / "audit";
    std::filesystem::create_directories(dir);
    image.save(QString::fromStdString((dir / name).string()));
}

// The old font is saved before the change. Nested instances restore correctly as long as they end
// in reverse order.
AppFontSize::AppFontSize(int points) : m_old(QApplication::font()) {
    QFont f = m_old;
    f.setPointSize(points);
    QApplication::setFont(f);
}

AppFontSize::~AppFontSize() { QApplication::setFont(m_old); }

void ForEachPage(QWidget* window, const std::function<void(int)>& visit) {
    // Tested before the tabs, since a wizard page may itself hold a tab widget. `visit` gets the
    // position in pageIds, not the id.
    if (auto* wizard = qobject_cast<QWizard*>(window)) {
        // Each page shown as the start page, so that none needs a measurement to be reached.
        const QList<int> ids = wizard->pageIds();
        for (int index = 0; index < ids.size(); ++index) {
            wizard->setStartId(ids[index]);
            wizard->restart();
            ShellTest::Settle();
            visit(index);
        }
        wizard->setStartId(ids.value(0, -1));
        return;
    }
    // Takes the first tab widget found at any depth; any others stay on the page they show.
    if (auto* tabs = window->findChild<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            ShellTest::Settle();
            visit(i);
        }
        return;
    }
    visit(0);
}

QStringList AuditWindow(const std::string& name, const std::function<std::shared_ptr<QWidget>()>& make,
                        const QStringList& accepted) {
    QStringList faults;
    for (int large = 0; large < 2; ++large) {
        // Set before make() runs, so that widgets are built with the large font, and declared
        // before the window, so that the window is released before the font is restored.
        std::unique_ptr<AppFontSize> font = large ? std::make_unique<AppFontSize>(14) : nullptr;
        std::shared_ptr<QWidget> window = make();
        // The size it asks for; adjustSize would bound it by the small offscreen screen.
        window->resize(window->sizeHint().expandedTo(window->minimumSizeHint()));
        window->show();
        ShellTest::Settle();
        ForEachPage(window.get(), [&](int page) {
            const std::string base = name + "_p" + std::to_string(page) + (large ? "_large" : "");
            // Only ever grows the window, because a later page may need more room than the size
            // chosen at the start.
            window->resize(window->size().expandedTo(window->minimumSizeHint()));
            ShellTest::Settle();
            // The starting focus is judged on page 0 alone; on later pages it is a result of the
            // page change and the earlier Tab walk.
            for (const QString& f : Faults(window.get(), page == 0)) {
                const QString line = QString::fromStdString(base) + ": " + f;
                // Matched against the fault without its page prefix, so one accepted entry covers
                // every page and both font sizes.
                const bool known = std::any_of(accepted.begin(), accepted.end(), [&](const QString& a) { return f.contains(a); });
                if (!known && !faults.contains(line)) faults << line;
            }
            QImage one(window->size(), QImage::Format_ARGB32);
            // A new image has undefined pixels, so it is filled before the window is drawn on it.
            one.fill(Qt::white);
            window->render(&one);
            Keep(one, base + ".png");
            QImage two(window->size() * 2, QImage::Format_ARGB32);
            // Twice the pixels at ratio 2 keep the logical size: a 400 by 300 window is drawn at
            // 800 by 600 with the same layout.
            two.setDevicePixelRatio(2);
            two.fill(Qt::white);
            window->render(&two);
            Keep(two, base + "_x2.png");
        });
        // The pointer may not be the last owner, so hiding keeps a surviving window from staying
        // on screen during the next round.
        window->hide();
    }
    return faults;
}

}  // namespace audit
