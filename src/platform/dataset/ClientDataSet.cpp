/*
 * Implements the in-memory table. records_ holds every stored record. view_ lists the storage
 * indexes of the visible ones (not deleted or discarded, passing the compiled filter), sorted by
 * the index fields, and pos_ is a position in view_. Edits go into buffer_; post() writes them
 * back, keeps the original values for the change log and moves the record within view_. Each
 * change of visible rows is bracketed by a ChangeNotice, and disableControls() turns those signals
 * into one reset when controls are enabled again. Errors throw DataSetError prefixed with the
 * set's name.
 */
#include "platform/dataset/ClientDataSet.h"

#include <algorithm>

#include "platform/dataset/FilterEval.h"
#include "platform/dataset/FilterParser.h"

using Status = DataSetRecord::Status;

ClientDataSet::ClientDataSet(QObject* parent) : QObject(parent) {}

ClientDataSet::ClientDataSet(const QString& name, QObject* parent) : QObject(parent) { setObjectName(name); }

ClientDataSet::~ClientDataSet() = default;

// With name "orders" the message becomes "orders: Field index out of range". An unnamed set throws
// the bare message.
void ClientDataSet::fail(const QString& message) const {
  throw DataSetError(name().isEmpty() ? message : name() + QStringLiteral(": ") + message);
}

void ClientDataSet::requireActive() const {
  if (state_ == State::Inactive) fail(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void ClientDataSet::requireEditing() const {
  if (state_ != State::Edit && state_ != State::Insert) fail(QStringLiteral("Dataset not in edit or insert mode"));
}

// Posting can throw, for example on a null required field. The throw then stops the cursor move or
// operation that called this.
void ClientDataSet::checkBrowseMode() {
  requireActive();
  if (state_ == State::Edit || state_ == State::Insert) post();
}

// ---------------------------------------------------------------------------------------------------
// structure

void ClientDataSet::resetStorage() {
  // The bound index and the compiled filter are cleared as well; adopt sets them again from the
  // kept texts.
  records_.clear();
  view_.clear();
  buffer_.clear();
  params_.clear();
  pos_ = 0;
  // An empty cursor is at both ends at once.
  eof_ = bof_ = true;
  compiledFilter_.reset();
  indexFields_.clear();
  indexDescending_.clear();
}

void ClientDataSet::createDataSet() {
  // Names must be non-blank and unique ignoring case: fieldIndex matches case-insensitively and
  // would only ever find the first of two such names.
  if (defs_.isEmpty()) fail(QStringLiteral("Missing data provider or data packet"));
  for (int i = 0; i < defs_.size(); ++i) {
    if (defs_[i].name.trimmed().isEmpty()) fail(QStringLiteral("Field name missing"));
    for (int j = 0; j < i; ++j)
      if (defs_[j].name.compare(defs_[i].name, Qt::CaseInsensitive) == 0)
        fail(QStringLiteral("Duplicate field name '%1'").arg(defs_[i].name));
  }
  DataSetContent content;
  content.fields = defs_;
  adopt(std::move(content));
}

void ClientDataSet::close() {
  ChangeNotice notice(this);
  resetStorage();
  // defs_ is kept, so createDataSet can reopen with the same definitions. The filter text and the
  // index text also stay.
  fields_.clear();
  state_ = State::Inactive;
}

void ClientDataSet::emptyDataSet() {
  requireActive();
  ChangeNotice notice(this);
  records_.clear();
  view_.clear();
  buffer_.clear();
  // Records are dropped without logging, so nothing becomes pending. An open edit is lost with the
  // buffer.
  state_ = State::Browse;
  setCursor(0);
}

// Takes a complete new content (loaded packet, SQL result, created set). The filter (text and switch)
// and the index field names stay and are bound to the new fields first: when they do not fit (a field
// is gone), the error is raised and nothing changes.
void ClientDataSet::adopt(DataSetContent&& content) {
  std::vector<int> indexFields;
  std::vector<bool> descending;
  // The index and the filter are bound to the new fields before ChangeNotice and resetStorage. A
  // throw here therefore leaves the old content, fields and cursor untouched.
  resolveIndex(indexText_, content.fields, indexFields, descending);
  std::unique_ptr<CompiledFilter> compiled;
  if (filtered_ && filterTree_)
    compiled = std::make_unique<CompiledFilter>(*filterTree_, filterText_, content.fields,
                                                filterOptions_.testFlag(FilterOption::CaseInsensitive));
  ChangeNotice notice(this);
  resetStorage();
  fields_ = std::move(content.fields);
  // defs_ takes the loaded fields, so a later createDataSet reproduces this structure.
  defs_ = fields_;
  records_ = std::move(content.records);
  params_ = std::move(content.params);
  // Ids are renumbered from 1 in storage order. A bookmark taken before the load can name a
  // different record after it.
  nextId_ = 1;
  for (DataSetRecord& r : records_) r.id = nextId_++;
  state_ = State::Browse;
  indexFields_ = std::move(indexFields);
  indexDescending_ = std::move(descending);
  compiledFilter_ = std::move(compiled);
  rebuildView();
  setCursor(0);
}

void ClientDataSet::resolveIndex(const QString& names, const FieldDefs& fields, std::vector<int>& indexFields,
                                 std::vector<bool>& descending) const {
  // "G;C DESC" gives fields [index of G, index of C] and flags [false, true]. " ASC" is accepted
  // and stripped, and either suffix needs its leading space.
  for (const QString& part : names.split(u';', Qt::SkipEmptyParts)) {
    QString name = part.trimmed();
    if (name.isEmpty()) continue;
    bool desc = false;
    if (name.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) {
      desc = true;
      name.chop(5);
    } else if (name.endsWith(QLatin1String(" ASC"), Qt::CaseInsensitive)) {
      name.chop(4);
    }
    name = name.trimmed();
    int found = -1;
    for (int i = 0; i < fields.size() && found < 0; ++i)
      if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0) found = i;
    // Throws on the first unknown name. Callers pass local vectors, so the set keeps its old
    // order.
    if (found < 0) fail(QStringLiteral("Field '%1' not found").arg(name));
    indexFields.push_back(found);
    descending.push_back(desc);
  }
}

QStringList ClientDataSet::fieldNames() const {
  QStringList names;
  for (const FieldDef& f : fields_) names << f.name;
  return names;
}

int ClientDataSet::fieldIndex(const QString& name) const {
  // Surrounding blanks are ignored, and the first case-insensitive match wins.
  const QString trimmed = name.trimmed();
  for (int i = 0; i < fields_.size(); ++i)
    if (fields_[i].name.compare(trimmed, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

Field ClientDataSet::field(int index) const {
  if (index < 0 || index >= fields_.size()) fail(QStringLiteral("Field index out of range"));
  // The const_cast lets a Field be made from a const set, since the constructor is given a
  // non-const pointer.
  return Field(const_cast<ClientDataSet*>(this), index);
}

Field ClientDataSet::fieldByName(const QString& name) const {
  const int i = fieldIndex(name);
  if (i < 0) fail(QStringLiteral("Field '%1' not found").arg(name));
  return Field(const_cast<ClientDataSet*>(this), i);
}

std::vector<int> ClientDataSet::resolveFieldList(const QString& names) const {
  std::vector<int> result;
  for (const QString& part : names.split(u';', Qt::SkipEmptyParts)) {
    if (part.trimmed().isEmpty()) continue;
    // Each name goes through fieldByName, so an unknown one throws; empty segments such as in
    // "A;;B" are skipped.
    result.push_back(fieldByName(part.trimmed()).index());
  }
  return result;
}

// ---------------------------------------------------------------------------------------------------
// view, filter and order

bool ClientDataSet::passesFilter(const DataSetRecord& record) const {
  // Without a compiled filter every record passes. That includes the case where a filter text
  // exists but filtering is off.
  return !compiledFilter_ || compiledFilter_->matches(record.values);
}

// Compares key by key, negating the result for DESC fields. With index "G;C DESC", rows with equal
// G order by C descending, and rows equal on every key order by storage index. That makes the sort
// deterministic, and a newly appended record follows older ones with the same key.
bool ClientDataSet::lessInOrder(int a, int b) const {
  const DataSetRecord& ra = records_[a];
  const DataSetRecord& rb = records_[b];
  for (size_t k = 0; k < indexFields_.size(); ++k) {
    const int f = indexFields_[k];
    int c = fieldtypes::compare(ra.values[f], rb.values[f], fields_[f].type);
    if (indexDescending_[k]) c = -c;
    if (c != 0) return c < 0;
  }
  return a < b;  // equal keys keep the natural order
}

void ClientDataSet::rebuildView() {
  view_.clear();
  view_.reserve(records_.size());
  for (int i = 0; i < static_cast<int>(records_.size()); ++i) {
    const DataSetRecord& r = records_[i];
    // Deleted and Discarded records stay in storage for the change log but are never visible.
    if (r.status == Status::Deleted || r.status == Status::Discarded) continue;
    if (!passesFilter(r)) continue;
    view_.push_back(i);
  }
  // Without index fields view_ is already ascending by storage index. viewPosition and placeInView
  // rely on that for their binary search.
  if (!indexFields_.empty())
    std::sort(view_.begin(), view_.end(), [this](int a, int b) { return lessInOrder(a, b); });
}

int ClientDataSet::viewPosition(int storageIndex) const {
  if (!indexFields_.empty()) {
    // This search uses the record's current key values. It finds the record only while the view is
    // still sorted by them.
    const auto it = std::lower_bound(view_.begin(), view_.end(), storageIndex,
                                     [this](int a, int b) { return lessInOrder(a, b); });
    if (it != view_.end() && *it == storageIndex) return static_cast<int>(it - view_.begin());
  } else {
    const auto it = std::lower_bound(view_.begin(), view_.end(), storageIndex);
    if (it != view_.end() && *it == storageIndex) return static_cast<int>(it - view_.begin());
  }
  // Keys may have changed since the record was placed: fall back to a scan.
  const auto it = std::find(view_.begin(), view_.end(), storageIndex);
  return it == view_.end() ? -1 : static_cast<int>(it - view_.begin());
}

// Puts a record that was just posted at its place in the visible order (or out of sight when the filter
// no longer passes it). wasVisible: it sat in the view before, at pos_.
void ClientDataSet::placeInView(int storageIndex, bool wasVisible) {
  // Fast path: the record just posted usually still sits at pos_, so it is erased there without a
  // search.
  if (wasVisible && pos_ < static_cast<int>(view_.size()) && view_[pos_] == storageIndex)
    view_.erase(view_.begin() + pos_);
  else if (wasVisible) {
    const auto it = std::find(view_.begin(), view_.end(), storageIndex);
    if (it != view_.end()) view_.erase(it);
  }
  // A record the filter no longer passes stays out of the view, and viewPosition then returns -1
  // for it.
  if (!passesFilter(records_[storageIndex])) return;
  // The insertion point uses the same ordering as rebuildView, so the view stays sorted.
  auto at = indexFields_.empty()
                ? std::lower_bound(view_.begin(), view_.end(), storageIndex)
                : std::lower_bound(view_.begin(), view_.end(), storageIndex,
                                   [this](int a, int b) { return lessInOrder(a, b); });
  view_.insert(at, storageIndex);
}

void ClientDataSet::bindFilter() {
  compiledFilter_.reset();
  // With no fields (closed set) nothing is compiled; adopt compiles the filter when content
  // arrives.
  if (!filtered_ || !filterTree_ || fields_.isEmpty()) return;
  compiledFilter_ = std::make_unique<CompiledFilter>(*filterTree_, filterText_, fields_,
                                                     filterOptions_.testFlag(FilterOption::CaseInsensitive));
}

void ClientDataSet::setFilter(const QString& expression) {
  if (isActive()) checkBrowseMode();
  auto tree = parseFilter(expression);  // throws before anything changes
  if (filtered_ && isActive()) {
    // Bind first: an unknown field leaves the old filter working.
    std::unique_ptr<CompiledFilter> compiled;
    // Without a tree the compiled filter stays empty and every record passes.
    if (tree)
      compiled = std::make_unique<CompiledFilter>(*tree, expression, fields_,
                                                  filterOptions_.testFlag(FilterOption::CaseInsensitive));
    ChangeNotice notice(this);
    filterText_ = expression;
    filterTree_ = std::move(tree);
    compiledFilter_ = std::move(compiled);
    rebuildView();
    setCursor(0);
    return;
  }
  // While closed or unfiltered, only the text and tree are stored; setFiltered or adopt compiles
  // them later.
  filterText_ = expression;
  filterTree_ = std::move(tree);
}

void ClientDataSet::setFiltered(bool on) {
  if (on == filtered_) return;
  if (!isActive()) {
    // While closed, only the switch is stored; adopt applies it to the next content.
    filtered_ = on;
    return;
  }
  checkBrowseMode();
  std::unique_ptr<CompiledFilter> compiled;
  // Compiled before the notice, so an unknown field throws with filtered_ and the view unchanged.
  if (on && filterTree_)
    compiled = std::make_unique<CompiledFilter>(*filterTree_, filterText_, fields_,
                                                filterOptions_.testFlag(FilterOption::CaseInsensitive));
  ChangeNotice notice(this);
  filtered_ = on;
  compiledFilter_ = std::move(compiled);
  rebuildView();
  setCursor(0);
}

void ClientDataSet::setFilterOptions(FilterOptions options) {
  if (options == filterOptions_) return;
  filterOptions_ = options;
  // While closed or unfiltered, the options take effect the next time the filter is compiled.
  if (!isActive() || !filtered_) return;
  checkBrowseMode();
  ChangeNotice notice(this);
  bindFilter();
  rebuildView();
  setCursor(0);
}

void ClientDataSet::setIndexFieldNames(const QString& names) {
  std::vector<int> fields;
  std::vector<bool> descending;
  if (isActive()) {
    resolveIndex(names, fields_, fields, descending);  // throws before anything changes
    // Posting comes after the name check, so a bad name leaves an open edit as it was.
    checkBrowseMode();
  }
  indexText_ = names;
  if (!isActive()) return;
  ChangeNotice notice(this);
  const DataSetRecord* current = currentRecord();
  // The storage index is taken by pointer arithmetic on the vector. It stays valid because
  // rebuildView only rewrites view_.
  const int currentIndex = current ? static_cast<int>(current - records_.data()) : -1;
  indexFields_ = std::move(fields);
  indexDescending_ = std::move(descending);
  rebuildView();
  // The current record stays current in the new order.
  const int at = currentIndex >= 0 ? viewPosition(currentIndex) : 0;
  // Falls back to the first row when there was no current record or it is no longer found.
  setCursor(at >= 0 ? at : 0);
}

// ---------------------------------------------------------------------------------------------------
// cursor

void ClientDataSet::setCursor(int pos) {
  const int n = static_cast<int>(view_.size());
  // With 3 visible rows, setCursor(7) gives pos_ 2 and setCursor(-1) gives pos_ 0. With none, pos_
  // is 0 and both flags are true.
  pos_ = std::clamp(pos, 0, std::max(0, n - 1));
  bof_ = n == 0 || pos_ == 0;
  eof_ = n == 0;
}

void ClientDataSet::first() {
  checkBrowseMode();
  setCursor(0);
}

void ClientDataSet::last() {
  checkBrowseMode();
  setCursor(static_cast<int>(view_.size()) - 1);
  // eof_ is set while the cursor stands on the last record, the same state next() leaves there.
  eof_ = true;
  bof_ = view_.empty();
}

void ClientDataSet::next() {
  checkBrowseMode();
  // On the last record pos_ stays and only eof_ is set, so a loop of next() until eof() visits
  // that record exactly once.
  if (pos_ + 1 < static_cast<int>(view_.size())) {
    ++pos_;
    bof_ = eof_ = false;
  } else {
    eof_ = true;
  }
}

void ClientDataSet::prior() {
  checkBrowseMode();
  if (pos_ > 0 && !view_.empty()) {
    --pos_;
    bof_ = eof_ = false;
  } else {
    bof_ = true;
  }
}

int ClientDataSet::recNo() const {
  // A record being inserted has no position yet.
  if (state_ == State::Insert) return 0;
  return view_.empty() ? 0 : pos_ + 1;
}

void ClientDataSet::setRecNo(int recNo) {
  checkBrowseMode();
  // recNo is 1-based, so setRecNo(1) selects position 0; out-of-range numbers are clamped.
  setCursor(recNo - 1);
  bof_ = view_.empty() || pos_ == 0;
  eof_ = view_.empty();
}

qint64 ClientDataSet::bookmark() const {
  const DataSetRecord* r = currentRecord();
  return r ? r->id : 0;
}

bool ClientDataSet::gotoBookmark(qint64 bookmark) {
  checkBrowseMode();
  // A linear scan by id. A pending edit is posted even when the record is not found and false is
  // returned.
  for (int i = 0; i < static_cast<int>(view_.size()); ++i) {
    if (records_[view_[i]].id == bookmark) {
      setCursor(i);
      return true;
    }
  }
  return false;
}

DataSetRecord* ClientDataSet::currentRecord() {
  // A non-empty view with pos_ clamped by setCursor keeps the index in range.
  if (state_ == State::Inactive || view_.empty()) return nullptr;
  return &records_[view_[pos_]];
}

const DataSetRecord* ClientDataSet::currentRecord() const {
  if (state_ == State::Inactive || view_.empty()) return nullptr;
  return &records_[view_[pos_]];
}

const QVariant& ClientDataSet::currentValue(int field) const {
  // A function-local static is returned by reference, so the reference stays valid after return.
  static const QVariant null;
  if (field < 0 || field >= fields_.size()) return null;
  // During Edit or Insert the buffer is read, so field reads see unposted values.
  if (state_ == State::Edit || state_ == State::Insert) return buffer_[field];
  const DataSetRecord* r = currentRecord();
  return r ? r->values[field] : null;
}

// ---------------------------------------------------------------------------------------------------
// values

QVariant ClientDataSet::value(int field) const {
  if (field < 0 || field >= fields_.size()) fail(QStringLiteral("Field index out of range"));
  return currentValue(field);
}

void ClientDataSet::setValue(int field, const QVariant& value) {
  requireEditing();
  if (field < 0 || field >= fields_.size()) fail(QStringLiteral("Field index out of range"));
  // The value is converted to the field's type before it enters the buffer. Required fields are
  // checked only at post().
  buffer_[field] = fieldtypes::coerce(fields_[field], value);
}

QVariant ClientDataSet::oldValue(int field) const {
  if (field < 0 || field >= fields_.size()) fail(QStringLiteral("Field index out of range"));
  // During Insert, and for records inserted since the last merge, there is no old value. Modified
  // records answer from their originals, and unchanged ones from their values.
  const DataSetRecord* r = state_ == State::Insert ? nullptr : currentRecord();
  if (!r || r->status == DataSetRecord::Status::Inserted) return {};  // an inserted record had no value before
  if (r->original) return (*r->original)[field];
  return r->values[field];
}

QVariant ClientDataSet::valueAt(int row, int field) const {
  if (row < 0 || row >= static_cast<int>(view_.size()) || field < 0 || field >= fields_.size()) return {};
  // Only an Edit shows its buffer at pos_. During Insert the buffer belongs to no visible row.
  if (state_ == State::Edit && row == pos_) return buffer_[field];
  return records_[view_[row]].values[field];
}

// ---------------------------------------------------------------------------------------------------
// editing

void ClientDataSet::append() {
  checkBrowseMode();
  // Remembered so that cancel, or a post the filter hides, can return the cursor here.
  posBeforeInsert_ = pos_;
  buffer_.assign(fields_.size(), QVariant());
  state_ = State::Insert;
  eof_ = true;
}

void ClientDataSet::edit() {
  requireActive();
  // A second call during Edit or Insert keeps the current buffer untouched.
  if (state_ == State::Edit || state_ == State::Insert) return;
  const DataSetRecord* r = currentRecord();
  if (!r) fail(QStringLiteral("Cannot perform this operation on an empty dataset"));
  buffer_ = r->values;
  state_ = State::Edit;
}

void ClientDataSet::cancel() {
  requireActive();
  if (state_ == State::Insert) {
    state_ = State::Browse;
    buffer_.clear();
    // Nothing was added to the view, so only the cursor goes back.
    setCursor(posBeforeInsert_);
    return;
  }
  if (state_ == State::Edit) {
    state_ = State::Browse;
    buffer_.clear();
    // The row is repainted to show its stored values again.
    notifyRow(pos_);
  }
}

void ClientDataSet::post() {
  requireActive();
  if (state_ != State::Edit && state_ != State::Insert) return;
  for (int i = 0; i < fields_.size(); ++i) {
    const FieldDef& f = fields_[i];
    // Only when inserting with the field left unset: the new value is the maximum found in every
    // stored record plus one. With stored values 3, 7 and a null, it takes 8.
    if (f.type == FieldType::AutoInc && state_ == State::Insert && !buffer_[i].isValid()) {
      int next = 0;
      for (const DataSetRecord& r : records_)
        if (r.values[i].isValid()) next = std::max(next, r.values[i].toInt());
      buffer_[i] = next + 1;
    }
    // Invalid and null values both count as missing. The throw leaves the state and buffer as they
    // were, so the caller can fix the value and post again.
    if (f.required && (!buffer_[i].isValid() || buffer_[i].isNull()))
      fail(QStringLiteral("Field '%1' must have a value").arg(f.name));
  }
  if (state_ == State::Insert) {
    ChangeNotice notice(this);
    DataSetRecord r;
    r.values = std::move(buffer_);
    // With logging off the new record is Unchanged, so it never enters the change log.
    r.status = logChanges_ ? Status::Inserted : Status::Unchanged;
    r.id = nextId_++;
    records_.push_back(std::move(r));
    buffer_.clear();
    state_ = State::Browse;
    const int index = static_cast<int>(records_.size()) - 1;
    placeInView(index, false);
    const int at = viewPosition(index);
    // A record the filter rejects is stored but not shown; the cursor then returns to where the
    // insert began.
    setCursor(at >= 0 ? at : posBeforeInsert_);
    return;
  }
  // Edit
  const int index = view_[pos_];
  DataSetRecord& r = records_[index];
  bool keyChanged = false;
  // Only a changed sort key or a lost filter match can move the record out of place in the view.
  for (int f : indexFields_)
    if (fieldtypes::compare(r.values[f], buffer_[f], fields_[f].type) != 0) keyChanged = true;
  // Only the first logged change keeps originals. A record already Modified keeps its first
  // original, an Inserted one needs none, and an edit that changes no value stays Unchanged.
  if (logChanges_ && r.status == Status::Unchanged) {
    if (r.values != buffer_) {
      r.original = std::make_unique<std::vector<QVariant>>(std::move(r.values));
      r.status = Status::Modified;
    }
  }
  r.values = std::move(buffer_);
  buffer_.clear();
  state_ = State::Browse;
  const bool stillPasses = passesFilter(r);
  // The record stays where it was, so one row is repainted instead of the whole view being reset.
  if (!keyChanged && stillPasses) {
    notifyRow(pos_);
    return;
  }
  ChangeNotice notice(this);
  const int oldPos = pos_;
  placeInView(index, true);
  const int at = viewPosition(index);
  // When the record dropped out of the view, the cursor keeps its old position, clamped, and lands
  // on the following row.
  setCursor(at >= 0 ? at : oldPos);
}

void ClientDataSet::deleteRecord() {
  requireActive();
  if (state_ == State::Insert) {
    cancel();
    return;
  }
  if (state_ == State::Edit) cancel();
  DataSetRecord* r = currentRecord();
  if (!r) fail(QStringLiteral("Cannot perform this operation on an empty dataset"));
  ChangeNotice notice(this);
  // Without logging, or for a pending insert, there is nothing to send to the database, so the
  // record becomes Discarded. Otherwise it becomes Deleted and stays in storage for the change log
  // until a merge.
  if (!logChanges_) r->status = Status::Discarded;
  else if (r->status == Status::Inserted) r->status = Status::Discarded;
  else r->status = Status::Deleted;
  // After the erase, setCursor(pos_) lands on the following record or clamps to the new last one.
  // Removing the last row also sets eof_, as next() does there.
  const bool wasLast = pos_ == static_cast<int>(view_.size()) - 1;
  view_.erase(view_.begin() + pos_);
  setCursor(pos_);
  if (wasLast) eof_ = true;
}

void ClientDataSet::appendRecord(const QVariantList& values) {
  append();
  try {
    // Values beyond the field count are ignored. If setValue or post throws, the insert is
    // cancelled so the set is not left in Insert.
    for (int i = 0; i < values.size() && i < fields_.size(); ++i) setValue(i, values[i]);
    post();
  } catch (...) {
    cancel();
    throw;
  }
}

// ---------------------------------------------------------------------------------------------------
// notifications

void ClientDataSet::notifyAboutToChange() {
  // While disabled, the change is only remembered; enableControls turns it into one full reset.
  if (disabled_ > 0) {
    pendingReset_ = true;
    return;
  }
  emit contentAboutToChange();
}

void ClientDataSet::notifyChanged() {
  if (disabled_ > 0) return;
  emit contentChanged();
}

void ClientDataSet::notifyRow(int row) {
  if (disabled_ > 0) {
    // Row repaints while disabled also become the single full reset.
    pendingReset_ = true;
    return;
  }
  emit rowValuesChanged(row);
}

void ClientDataSet::disableControls() { ++disabled_; }

void ClientDataSet::enableControls() {
  // Extra enables are ignored, and with nested disables only the outermost enable signals the
  // pending reset.
  if (disabled_ == 0) return;
  if (--disabled_ == 0 && pendingReset_) {
    pendingReset_ = false;
    emit contentAboutToChange();
    emit contentChanged();
  }
}
