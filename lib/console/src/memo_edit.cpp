// MEMOEDIT: the memo editor's window and key loop.  The text and its
// commands are MemoBuffer's (memo_buffer.h); this file keeps the window's
// first line and column, draws it, and maps keys to commands.
#include <algorithm>

#include "console/keys.h"
#include "console/memo_edit.h"
#include "memo_buffer.h"

namespace console {

namespace {

using memo::MemoBuffer;

// What a key does in the editor.
enum class Command {
  kNone,
  kUp, kDown, kLeft, kRight, kWordLeft, kWordRight, kHome, kEnd,
  kWindowTop, kWindowEnd, kPageUp, kPageDown, kTextStart, kTextEnd,
  kDeleteLine, kDeleteWord, kNextParagraph,
  kEnter, kBackspace, kDelete, kTab, kInsertMode,
  kSave, kAbandon, kType,
};

// The one key table of the editor.  Codes shared by a named key and a Ctrl
// letter are told apart by KeyEvent::IsNamed().
Command CommandFor(const KeyEvent& k) {
  // Codes overlap because a Ctrl-letter's code is its place in the alphabet: PgDn and Ctrl-C are
  // both 3, Del and Ctrl-G both 7. Cases that ignore this flag therefore serve both keys.
  const bool named = k.IsNamed();
  switch (k.code) {
    case key::kUp: return Command::kUp;                      // also Ctrl-E
    case key::kDown: return Command::kDown;                  // also Ctrl-X
    case key::kLeft: return Command::kLeft;                  // also Ctrl-S
    case key::kRight: return Command::kRight;                // also Ctrl-D
    case key::kHome: return named ? Command::kHome : Command::kWordLeft;        // Ctrl-A
    case key::kEnd: return named ? Command::kEnd : Command::kWordRight;         // Ctrl-F
    case key::kCtrlRight: return named ? Command::kWordRight : Command::kNextParagraph;  // Ctrl-B
    case key::kCtrlEnd: return named ? Command::kWindowEnd : Command::kSave;    // Ctrl-W
    case key::kCtrlLeft: return Command::kWordLeft;
    case key::kCtrlHome: return Command::kWindowTop;
    case key::kPgUp: return Command::kPageUp;
    case key::kPgDn: return Command::kPageDown;
    case key::kCtrlPgUp: return Command::kTextStart;
    case key::kCtrlPgDn: return Command::kTextEnd;
    case key::kCtrlY: return Command::kDeleteLine;
    case key::kCtrlT: return Command::kDeleteWord;
    case key::kEnter: return Command::kEnter;
    case key::kBackspace: return Command::kBackspace;
    case key::kDel: return Command::kDelete;
    case key::kTab: return Command::kTab;
    case key::kIns: return Command::kInsertMode;
    case key::kEsc: return Command::kAbandon;
    default: break;
  }
  // The bounds keep out control codes without a case above, the negative F-key codes (F2 is -1)
  // and Shift-Tab (271). Codes 128-255 are typed CP437 characters.
  if (k.code >= 32 && k.code <= 255 && k.code != 127) return Command::kType;
  return Command::kNone;
}

// This list gates both the read-only check in MEMOEDIT and the length limit in Run, so a new
// command that changes the text must be added here. Insert mode and saving are not in it and still
// work in a read-only editor.
bool Edits(Command c) {
  switch (c) {
    case Command::kDeleteLine: case Command::kDeleteWord: case Command::kEnter:
    case Command::kBackspace: case Command::kDelete: case Command::kTab: case Command::kType:
      return true;
    default:
      return false;
  }
}

class MemoWindow {
 public:
  MemoWindow(Console& console, MemoBuffer& buffer, const MemoEditOptions& o)
      : con_(console),
        buf_(buffer),
        rect_(o.rect),
        rows_(std::max(1, o.rect.bottom - o.rect.top + 1)),
        cols_(std::max(1, o.rect.right - o.rect.left + 1)),
        attr_(console.colors().standard),
        tab_size_(std::max(1, o.tab_size)) {
    // first_line counts from 1: 5 gives index 4, and 0 or less gives the first line. The cursor
    // goes to the same line, so the first Follow() does not scroll away from it.
    std::size_t first = o.first_line > 1 ? static_cast<std::size_t>(o.first_line - 1) : 0;
    top_ = std::min(first, buf_.lines().size() - 1);
    buf_.GoLine(top_, 0);
  }

  void Draw() {
    Screen& s = con_.screen();
    const auto& lines = buf_.lines();
    for (int r = 0; r < rows_; ++r) {
      std::string shown;
      std::size_t index = top_ + static_cast<std::size_t>(r);
      if (index < lines.size()) {
        std::string full = memo::ExpandLine(buf_.text(), lines[index], tab_size_);
        // A line that ends left of the window stays empty here; substr would throw for a start
        // past the string's end.
        if (static_cast<std::size_t>(left_) < full.size()) shown = full.substr(static_cast<std::size_t>(left_));
      }
      // Cuts long lines at the right edge and pads short ones, so blanks overwrite whatever the
      // row showed before, also below the end of the text.
      shown.resize(static_cast<std::size_t>(cols_), ' ');
      s.Put(rect_.top + r, rect_.left, shown, attr_);
    }
  }

  void PlaceCursor() {
    // The subtraction is unsigned and needs top_ at or above the cursor's line, so Follow() must
    // run first.
    con_.SetPos(rect_.top + static_cast<int>(buf_.CursorLine() - top_),
                rect_.left + buf_.CursorColumn() - left_);
  }

  // Scrolls so that the cursor is inside the window.
  void Follow() {
    std::size_t line = buf_.CursorLine();
    if (line < top_) top_ = line;
    if (line >= top_ + static_cast<std::size_t>(rows_)) top_ = line - static_cast<std::size_t>(rows_) + 1;
    int col = buf_.CursorColumn();
    if (col < left_) left_ = col;
    if (col >= left_ + cols_) left_ = col - cols_ + 1;
  }

  void PageDown() {
    const std::size_t count = buf_.lines().size();
    const std::size_t rows = static_cast<std::size_t>(rows_);
    std::size_t line = buf_.CursorLine();
    // The last top line that still fills the window; the comparison keeps the unsigned difference
    // from wrapping when the text is shorter than the window.
    const std::size_t max_top = count > rows ? count - rows : 0;
    top_ = std::min(top_ + rows, max_top);
    buf_.GoLine(std::min(line + rows, count - 1), buf_.wanted_column());
  }

  void PageUp() {
    const std::size_t rows = static_cast<std::size_t>(rows_);
    std::size_t line = buf_.CursorLine();
    top_ = top_ > rows ? top_ - rows : 0;
    buf_.GoLine(line > rows ? line - rows : 0, buf_.wanted_column());
  }

  void WindowTop() { buf_.GoLine(top_, 0); }

  void WindowEnd() {
    // Takes the last text line when the text ends inside the window: with top_ 0, 10 rows and 4
    // lines this is 3.
    std::size_t last = std::min(top_ + static_cast<std::size_t>(rows_), buf_.lines().size()) - 1;
    buf_.GoLine(last, 0);
    buf_.End();
  }

 private:
  Console& con_;
  MemoBuffer& buf_;
  Rect rect_;
  // Rect edges are inclusive, so top 5 and bottom 9 make 5 rows. The constructor keeps rows and
  // columns at 1 or more, even for an inverted rect.
  int rows_;
  int cols_;
  Attr attr_;
  // Must equal the buffer's tab size, or the drawn text and the cursor column would disagree.
  int tab_size_;
  std::size_t top_ = 0;  // text line at the window's top row
  int left_ = 0;         // text column at the window's left edge
};

// Runs one movement or editing command (Ctrl-W and Esc are the caller's).
void Run(Command c, const KeyEvent& k, Console& con, MemoBuffer& buf, MemoWindow& win,
         std::size_t max_length, int tab_size) {
  // A max_length of 0 means no limit. Enter counts 2 for CR LF and Tab its largest width;
  // deletions count 0, so they work even when the text is already too long.
  if (Edits(c) && max_length > 0) {
    std::size_t grows = c == Command::kEnter ? 2 : c == Command::kTab ? static_cast<std::size_t>(tab_size)
                        : c == Command::kType ? 1 : 0;
    if (grows > 0 && buf.text().size() + grows > max_length) {
      con.Beep();
      return;
    }
  }
  switch (c) {
    case Command::kUp: buf.Up(); break;
    case Command::kDown: buf.Down(); break;
    case Command::kLeft: buf.Left(); break;
    case Command::kRight: buf.Right(); break;
    case Command::kWordLeft: buf.WordLeft(); break;
    case Command::kWordRight: buf.WordRight(); break;
    case Command::kHome: buf.Home(); break;
    case Command::kEnd: buf.End(); break;
    case Command::kWindowTop: win.WindowTop(); break;
    case Command::kWindowEnd: win.WindowEnd(); break;
    case Command::kPageUp: win.PageUp(); break;
    case Command::kPageDown: win.PageDown(); break;
    case Command::kTextStart: buf.GoStart(); break;
    case Command::kTextEnd: buf.GoEnd(); break;
    case Command::kDeleteLine: buf.DeleteLine(); break;
    case Command::kDeleteWord: buf.DeleteWordRight(); break;
    case Command::kNextParagraph: buf.NextParagraph(); break;
    case Command::kEnter: buf.NewLine(); break;
    case Command::kBackspace: buf.Backspace(); break;
    case Command::kDelete: buf.Delete(); break;
    case Command::kTab: {
      // Blanks up to the next tab stop, fixed before typing moves the cursor. With tab size 4,
      // column 5 gives 3 and column 8 gives 4, so it is at least 1.
      int to_stop = tab_size - buf.CursorColumn() % tab_size;
      for (int i = 0; i < to_stop; ++i) buf.Type(' ', con.insert);
      break;
    }
    case Command::kInsertMode: con.insert = !con.insert; break;
    case Command::kType: buf.Type(static_cast<char>(k.code), con.insert); break;
    default: break;
  }
}

// The hard line of `text` that holds offset `at`, without its line ends.
std::string LineAround(const std::string& text, std::size_t at) {
  at = std::min(at, text.size());
  // The search starts before the cursor so that a cursor on a CR still belongs to the line it
  // ends: in "ab CR LF cd", offset 2 yields "ab" and offset 5 yields "cd". At offset 0 the result
  // is ignored.
  const std::size_t before = text.find_last_of("\r\n", at == 0 ? std::string::npos : at - 1);
  const std::size_t begin = at == 0 || before == std::string::npos ? 0 : before + 1;
  const std::size_t end = std::min(text.find_first_of("\r\n", begin), text.size());
  return text.substr(begin, end - begin);
}

}  // namespace

std::string MEMOEDIT(Console& console, std::string_view text, const MemoEditOptions& options) {
  // A line_length wider than the window makes lines run past its right edge, and Follow() then
  // scrolls sideways.
  const int width = options.line_length > 0 ? options.line_length
                                             : options.rect.right - options.rect.left + 1;
  const int tab_size = std::max(1, options.tab_size);
  MemoBuffer buffer(text, width, tab_size);
  MemoWindow window(console, buffer, options);
  if (options.display_only) {
    const int row = console.ROW();
    const int col = console.COL();
    window.Draw();
    console.SetPos(row, col);
    return std::string(text);
  }
  while (true) {
    window.Follow();
    window.Draw();
    window.PlaceCursor();
    // Refreshed before each wait, so the caller's string is current while WaitKey() runs. It holds
    // the whole hard line, even if that wraps over several rows.
    if (options.cursor_line != nullptr) *options.cursor_line = LineAround(buffer.text(), buffer.cursor());
    KeyEvent k = console.WaitKey();
    Command c = CommandFor(k);
    if (c == Command::kSave) return buffer.text();
    // Returns the caller's text unchanged, soft breaks included, whereas saving returns the
    // buffer's copy without them.
    if (c == Command::kAbandon) return std::string(text);
    if (!options.editable && Edits(c)) continue;
    Run(c, k, console, buffer, window, options.max_length, tab_size);
  }
}

}  // namespace console
