// Moving the record pointer: GO TOP / BOTTOM, GOTO, SKIP and SEEK in index
// order (or record order without an index), over visible records only, with
// the xBase rules for the phantom record and the two ends (work_area.h), and
// the relation hook that makes related areas follow.
#include <cstdio>

#include "dbf_format.h"
#include "work_area_impl.h"

namespace xbase {

Status Workspace::Impl::PhantomBoth(Area& a) {
  Status s = a.table->Goto(a.table->record_count() + 1);
  a.bof = true;
  return s;
}

// Positions area n on its first (from_top) or last visible record in its
// order; false when there is none (the pointer is then undefined).
Result<bool> Workspace::Impl::FirstVisible(int n, bool from_top) {
  Area& a = area(n);
  Table& t = *a.table;
  if (AreaIndex* index = a.order()) {
    Result<bool> on = from_top ? index->First() : index->Last();
    while (true) {
      if (!on.ok()) return on.status();
      if (!*on) return false;
      Status s = t.Goto(index->cursor_recno());
      if (!s.ok()) return s;
      Result<bool> v = Visible(n);
      if (!v.ok()) return v.status();
      if (*v) return true;
      on = from_top ? index->Next() : index->Prev();
    }
  }
  const std::uint32_t count = t.record_count();
  for (std::uint32_t i = 0; i < count; ++i) {
    Status s = t.Goto(from_top ? i + 1 : count - i);
    if (!s.ok()) return s;
    Result<bool> v = Visible(n);
    if (!v.ok()) return v.status();
    if (*v) return true;
  }
  return false;
}

// One step to the next (forward) or previous visible record in record
// order; false when there is none (the pointer is then undefined).
Result<bool> Workspace::Impl::StepRecordOrder(int n, bool forward) {
  Table& t = *area(n).table;
  std::uint32_t r = t.recno();
  while (forward ? r < t.record_count() : r > 1) {
    r = forward ? r + 1 : r - 1;
    Status s = t.Goto(r);
    if (!s.ok()) return s;
    Result<bool> v = Visible(n);
    if (!v.ok()) return v.status();
    if (*v) return true;
  }
  return false;
}

// The same in the order of the controlling index, from the current record's
// entry.  A record the index does not hold (a FOR condition false on it, or
// an index changed behind our back) steps from the place its key would have.
Result<bool> Workspace::Impl::StepIndexOrder(int n, bool forward) {
  Area& a = area(n);
  AreaIndex* controlling = a.order();
  if (controlling == nullptr) return StepRecordOrder(n, forward);
  AreaIndex& index = *controlling;
  Table& t = *a.table;
  bool landed = false;  // the cursor already sits on the candidate
  if (!index.CursorOn(t.recno())) {
    Result<std::optional<std::string>> key = EntryKey(n, index);
    if (!key.ok()) return key.status();
    bool found = false;
    if (key->has_value()) {
      Result<bool> r = index.Locate(**key, t.recno());
      if (!r.ok()) return r.status();
      found = *r;
    }
    if (!found) {
      Result<std::string> raw = KeyOf(n, index);
      if (!raw.ok()) return raw.status();
      Result<bool> r = index.SeekFirst(*raw);
      if (!r.ok()) return r.status();
      landed = forward;
    }
  }
  while (true) {
    Result<bool> on = landed ? Result<bool>(index.cursor_valid()) : (forward ? index.Next() : index.Prev());
    landed = false;
    if (!on.ok()) return on.status();
    if (!*on) return false;
    Status s = t.Goto(index.cursor_recno());
    if (!s.ok()) return s;
    Result<bool> v = Visible(n);
    if (!v.ok()) return v.status();
    if (*v) return true;
  }
}

Status Workspace::Impl::GoTop(int n) {
  Area& a = area(n);
  Result<bool> found = FirstVisible(n, true);
  if (!found.ok()) return found.status();
  Status s = *found ? Status::Ok() : PhantomBoth(a);
  if (*found) a.bof = false;
  if (!s.ok()) return s;
  return Moved(n);
}

Status Workspace::Impl::GoBottom(int n) {
  Area& a = area(n);
  Result<bool> found = FirstVisible(n, false);
  if (!found.ok()) return found.status();
  Status s = *found ? Status::Ok() : PhantomBoth(a);
  if (*found) a.bof = false;
  if (!s.ok()) return s;
  return Moved(n);
}

Status Workspace::Impl::Goto(int n, std::uint32_t recno) {
  Area& a = area(n);
  Status s = a.table->Goto(recno);
  a.bof = a.table->at_phantom();
  if (!s.ok()) return s;
  return Moved(n);
}

Status Workspace::Impl::Skip(int n, long count) {
  Area& a = area(n);
  Table& t = *a.table;
  auto step = [&](bool forward) {
    return a.order() != nullptr ? StepIndexOrder(n, forward) : StepRecordOrder(n, forward);
  };
  if (count == 0) {
    Status s = t.Goto(t.recno());  // re-reads the record
    if (!s.ok()) return s;
    return Moved(n);
  }
  if (count > 0) {
    a.bof = false;
    for (long i = 0; i < count && !t.at_phantom(); ++i) {
      Result<bool> on = step(true);
      if (!on.ok()) return on.status();
      if (!*on) {
        Status s = t.Goto(t.record_count() + 1);
        if (!s.ok()) return s;
      }
    }
    return Moved(n);
  }
  a.bof = false;
  long left = -count;
  if (t.at_phantom()) {
    // Back from the end: the last visible record is the first step.
    Result<bool> on = FirstVisible(n, false);
    if (!on.ok()) return on.status();
    if (!*on) {
      Status s = PhantomBoth(a);
      if (!s.ok()) return s;
      return Moved(n);
    }
    --left;
  }
  for (; left > 0; --left) {
    Result<bool> on = step(false);
    if (!on.ok()) return on.status();
    if (!*on) {
      // Fell off the top: on the first visible record, BOF() true.
      Result<bool> top = FirstVisible(n, true);
      if (!top.ok()) return top.status();
      Status s = *top ? Status::Ok() : PhantomBoth(a);
      if (!s.ok()) return s;
      a.bof = true;
      break;
    }
  }
  return Moved(n);
}

// Without a filter the records are looked at in the table's read-ahead,
// the current record untouched.  A filter is evaluated on the current
// record, so the records are then read into it one after the other and the
// one the pointer was on is read back at the end; a filter that may look at
// areas this one's relation moves is evaluated with those areas where the
// real moves would put them: that scan moves the pointer for each record
// (relations following) and puts it back.
Status Workspace::Impl::ScanInOrder(int n, const std::function<bool(std::uint32_t, std::string_view)>& each) {
  Area& a = area(n);
  Table& t = *a.table;
  const std::uint32_t home = t.recno();
  if (a.filter && a.relation) {
    const bool home_bof = a.bof;
    Status result = GoTop(n);
    while (result.ok() && !t.at_phantom()) {
      if (!each(t.recno(), t.record())) break;
      result = Skip(n, 1);
    }
    Status back = Goto(n, home);
    a.bof = home_bof;
    return result.ok() ? back : result;
  }
  auto visit = [&](std::uint32_t recno, bool* go_on) -> Status {
    std::string_view bytes;
    if (a.filter) {
      Status s = t.Goto(recno);
      if (!s.ok()) return s;
      Result<bool> v = Visible(n);
      if (!v.ok()) return v.status();
      if (!*v) return Status::Ok();
      bytes = t.record();
    } else {
      Result<std::string_view> r = t.RecordAt(recno);
      if (!r.ok()) return r.status();
      bytes = *r;
      if (deleted_hidden_ && !bytes.empty() && bytes[0] == dbf_format::kDeletedFlag) return Status::Ok();
    }
    *go_on = each(recno, bytes);
    return Status::Ok();
  };
  Status result = Status::Ok();
  bool go_on = true;
  if (AreaIndex* index = a.order()) {
    // The index read page by page; the area's cursor stays where the
    // pointer is.
    Status visited = Status::Ok();
    result = index->ntx().WalkInOrder([&](std::uint32_t recno) {
      visited = visit(recno, &go_on);
      return visited.ok() && go_on;
    });
    if (result.ok()) result = visited;
  } else {
    for (std::uint32_t r = 1; result.ok() && go_on && r <= t.record_count(); ++r) {
      result = visit(r, &go_on);
    }
  }
  if (!a.filter) return result;
  Status back = t.Goto(home);
  return result.ok() ? back : result;
}

Result<bool> Workspace::Impl::Seek(int n, const Value& key) {
  Area& a = area(n);
  AreaIndex* index = a.order();
  if (index == nullptr)
    return Status::InvalidArgument("SEEK in work area " + a.alias + ": no index is open");
  if (key.type() != index->type())
    return Status::InvalidArgument("SEEK in " + index->path() + ": a " + TypeName(key.type()) +
                                   " value for a " + TypeName(index->type()) + " key");
  std::string prefix;
  if (key.is_text()) {
    prefix = key.text().substr(0, static_cast<std::size_t>(index->key_size()));
    if (exact_) prefix.resize(static_cast<std::size_t>(index->key_size()), ' ');
  } else {
    prefix = index->KeyBytes(key);
  }
  Table& t = *a.table;
  a.bof = false;
  Result<bool> on = index->SeekFirst(prefix);
  while (true) {
    if (!on.ok()) return on.status();
    if (!*on || index->cursor_key().compare(0, prefix.size(), prefix) != 0) break;
    Status s = t.Goto(index->cursor_recno());
    if (!s.ok()) return s;
    Result<bool> v = Visible(n);
    if (!v.ok()) return v.status();
    if (*v) {
      s = Moved(n);
      if (!s.ok()) return s;
      return true;
    }
    on = index->Next();
  }
  Status s = t.Goto(t.record_count() + 1);
  if (!s.ok()) return s;
  s = Moved(n);
  if (!s.ok()) return s;
  return false;
}

Status Workspace::Impl::Moved(int n, int depth) {
  Area& a = area(n);
  if (!a.relation || depth > kAreas) return Status::Ok();
  const int child = a.relation_into;
  Area& c = area(child);
  if (!c.used()) return Status::Ok();
  if (a.table->at_phantom()) {
    Status s = c.table->Goto(c.table->record_count() + 1);
    c.bof = false;
    if (!s.ok()) return s;
    return Moved(child, depth + 1);
  }
  Fields holder(*this, n);
  Result<Value> key = a.relation->Evaluate(ContextFor(holder));
  if (!key.ok()) return key.status();
  if (c.order() != nullptr) {
    Result<bool> found = Seek(child, *key);
    return found.ok() ? Status::Ok() : found.status();
  }
  if (!key->is_number())
    return Status::InvalidArgument("relation into " + c.alias +
                                   ": the child has no index and the key is not a record number");
  double r = key->number();
  std::uint32_t recno = r >= 1 && r <= 4294967295.0 ? static_cast<std::uint32_t>(r) : 0;
  Status s = c.table->Goto(recno);
  c.bof = false;
  if (!s.ok()) return s;
  return Moved(child, depth + 1);
}

}  // namespace xbase
