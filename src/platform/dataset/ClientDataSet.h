#pragma once
#include <QByteArray>
#include <QFlags>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "platform/dataset/DataSetError.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldDef.h"

class QIODevice;
class QSqlQuery;
class CompiledFilter;
struct FilterNode;

enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

enum class LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)

enum class FilterOption { CaseInsensitive = 0x1 };
Q_DECLARE_FLAGS(FilterOptions, FilterOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(FilterOptions)

// How a packet is written. By default a packet holds the data as it is now (pending inserts and edits
// included, pending deletes left out) with no change log, which every reader of the format loads the
// same way. KeepChangeLog writes the pending changes with their row states, so that loading the packet
// gives the same pending changes back.
// SkipDiskSync: the file is still replaced through a temporary file and a rename (a crash never leaves a
// truncated packet), but without waiting for the disk: for work documents rewritten many times a run.
enum class SaveOption { KeepChangeLog = 0x1, SkipDiskSync = 0x2 };
Q_DECLARE_FLAGS(SaveOptions, SaveOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(SaveOptions)

// One pending change that the database refused when applying; `message` is the server's text.
struct ApplyFailure {
  UpdateStatus kind = UpdateStatus::Modified;  // Modified (UPDATE), Inserted (INSERT) or Deleted (DELETE)
  qint64 bookmark = 0;                         // the record (for gotoBookmark; deleted records have none)
  QVariantList keyValues;                      // the key fields' original values
  QString message;
};

// One record of the data set's storage. Internal to the data-set layer.
struct DataSetRecord {
  enum class Status : quint8 { Unchanged, Modified, Inserted, Deleted, Discarded };
  std::vector<QVariant> values;
  std::unique_ptr<std::vector<QVariant>> original;  // values before the first logged change (Modified/Deleted)
  Status status = Status::Unchanged;
  quint32 id = 0;
};

// The whole content of a data set: what a packet reader produces and a load swaps in.
struct DataSetContent {
  FieldDefs fields;
  std::vector<DataSetRecord> records;
  QList<QPair<QString, QString>> params;  // packet PARAMS kept for saving back (LCID, DEFAULT_ORDER...)
};

// An in-memory table with typed fields, a cursor, a change log, filters, sort orders, located search,
// XML data packets, fill from SQL and apply of the change log to a database table.
//
// Cursor: first()/next() walk the visible records (those that pass the filter, in the order of
// indexFieldNames()); after next() on the last record eof() is true and the cursor stays on it.
// Editing: edit()/append() start, post() stores, cancel() drops. Moving the cursor posts a pending edit.
// Every stored change goes to the change log until mergeChangeLog() or cancelUpdates().
class ClientDataSet : public QObject {
  Q_OBJECT

 public:
  enum class State { Inactive, Browse, Edit, Insert };

  explicit ClientDataSet(QObject* parent = nullptr);
  explicit ClientDataSet(const QString& name, QObject* parent = nullptr);
  ~ClientDataSet() override;

  // The name used in messages ("cdsRECEITA: Field 'X' not found"); the objectName.
  QString name() const { return objectName(); }

  // ---- structure
  // Field definitions used by createDataSet(). Loading a packet or SQL replaces them.
  FieldDefs& fieldDefs() { return defs_; }
  const FieldDefs& fieldDefs() const { return defs_; }
  void setFieldDefs(const FieldDefs& defs) { defs_ = defs; }
  // Opens the data set empty with the fields of fieldDefs() (the change log starts empty).
  void createDataSet();
  // Drops rows, change log and cursor; the field definitions stay. isActive() becomes false.
  void close();
  bool isActive() const { return state_ != State::Inactive; }
  // Removes every record and the change log; the data set stays open.
  void emptyDataSet();

  int fieldCount() const { return static_cast<int>(fields_.size()); }
  const FieldDefs& fields() const { return fields_; }  // the fields of the open data set
  QStringList fieldNames() const;
  int fieldIndex(const QString& name) const;  // case-insensitive; -1 when absent
  bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
  Field field(int index) const;
  Field fieldByName(const QString& name) const;  // throws DataSetError "<name>: Field 'X' not found"
  Field operator[](const QString& name) const { return fieldByName(name); }

  // ---- cursor (over visible records)
  void first();
  void last();
  void next();
  void prior();
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  int recordCount() const { return static_cast<int>(view_.size()); }
  bool isEmpty() const { return view_.empty(); }
  int recNo() const;          // 1-based position of the current record; 0 when empty
  void setRecNo(int recNo);   // clamps to the visible records
  qint64 bookmark() const;    // identifies the current record; 0 when none
  bool gotoBookmark(qint64 bookmark);  // false when the record is not visible (cursor unchanged)

  // ---- editing
  State state() const { return state_; }
  void append();
  void edit();
  void post();
  void cancel();
  void deleteRecord();
  // Appends a record with the values in field order (fewer values leave the rest null) and posts it.
  void appendRecord(const QVariantList& values);

  QVariant value(int field) const;
  QVariant value(const QString& field) const { return value(fieldByName(field).index()); }
  void setValue(int field, const QVariant& value);
  void setValue(const QString& field, const QVariant& value) { setValue(fieldByName(field).index(), value); }
  QVariant oldValue(int field) const;
  // Value of a visible record (0-based row in the current order) without moving the cursor; the current
  // record shows its edit buffer while it is being edited.
  QVariant valueAt(int row, int field) const;
  int currentRow() const { return view_.empty() ? -1 : pos_; }

  // ---- change log
  bool logChanges() const { return logChanges_; }
  void setLogChanges(bool on) { logChanges_ = on; }  // off: posts change the data without logging
  int changeCount() const;  // records with a pending insert, update or delete
  UpdateStatus updateStatus() const;  // of the current record
  void mergeChangeLog();  // pending changes become the data; the log empties
  void cancelUpdates();   // every pending change is undone
  void revertRecord();    // the current record's pending change is undone

  // ---- filter: an expression such as  GRUPO = '2'AND SUBFUNCAO LIKE'361'
  // setFilter parses at once (FilterError on bad syntax); field names are checked when the filter is
  // switched on. Only records that pass are visible while filtered() is true.
  void setFilter(const QString& expression);
  const QString& filter() const { return filterText_; }
  void setFiltered(bool on);
  bool filtered() const { return filtered_; }
  void setFilterOptions(FilterOptions options);
  FilterOptions filterOptions() const { return filterOptions_; }

  // ---- order: "VINGRUPO;VINCODIGO"; a name followed by " DESC" sorts that field descending. Records
  // with equal keys keep their natural (insertion) order. Empty: natural order.
  void setIndexFieldNames(const QString& names);
  const QString& indexFieldNames() const { return indexText_; }

  // ---- located search over the visible records in the current order: moves to the first match.
  // Several fields are separated by ";" and take a QVariantList of values. PartialKey matches the last
  // value as a prefix of the field's text.
  bool locate(const QString& fields, const QVariant& values, LocateOptions options = {});
  // The values of resultFields (";"-separated; a QVariantList when several) of the first visible record
  // matching the key exactly, or null; the cursor does not move.
  QVariant lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields) const;

  // ---- XML data packets. A load reads into a fresh set and replaces this one only when the whole
  // packet was read; on error (DataPacketError with source, line and column) nothing changes here.
  void loadFromFile(const QString& path);
  void loadFromDevice(QIODevice& device, const QString& sourceName);
  void loadFromBytes(const QByteArray& bytes, const QString& sourceName = QStringLiteral("(memória)"));
  // Saves to a temporary file renamed into place (the old file stays intact when writing fails).
  void saveToFile(const QString& path, SaveOptions options = {}) const;
  void saveToDevice(QIODevice& device, SaveOptions options = {}) const;
  QByteArray saveToBytes(SaveOptions options = {}) const;

  // ---- SQL
  // Replaces the content with every row of an executed SELECT: fields take the query's column types
  // and widths; CHAR values keep their blank padding to the column width.
  void loadFromQuery(QSqlQuery& query);
  // Replaces the content with `fields` and these records, whose values are in the fields' storage form
  // already (one per field; an invalid QVariant is null): rows put together from several queries.
  void loadRecords(const FieldDefs& fields, std::vector<std::vector<QVariant>>&& rows);
  // Prepares, binds (positional values, or a QVariantMap of named ones) and runs the statement, then
  // loads it. Throws DatabaseError.
  void loadFromSql(QSqlDatabase db, const QString& sql, const QVariantList& values = {});
  void loadFromSql(QSqlDatabase db, const QString& sql, const QVariantMap& namedValues);

  // Writes the pending changes to `table` with bound values: UPDATE of the changed columns only WHERE
  // the key fields equal their original values, INSERT of the non-null columns, DELETE by key. Every
  // change is tried; each one the server refuses (or an UPDATE/DELETE that finds no row) is returned
  // with the server's message. The caller owns the transaction and merges the log when it commits.
  // writableFields limits the columns written (empty: every field); key fields are always table columns.
  // A pending edit is posted first.
  QList<ApplyFailure> applyUpdates(QSqlDatabase db, const QString& table, const QStringList& keyFields,
                                   const QStringList& writableFields = {});

  // ---- grid updates: while disabled, no change is signalled; enabling signals one reset.
  void disableControls();
  void enableControls();
  bool controlsDisabled() const { return disabled_ > 0; }

  // Internal: the storage, for the packet writer and the change applier.
  const std::vector<DataSetRecord>& records() const { return records_; }
  const QList<QPair<QString, QString>>& packetParams() const { return params_; }

 signals:
  // Around any change of visible rows, order or fields (a view resets its model).
  void contentAboutToChange();
  void contentChanged();
  // Values of one visible row changed in place.
  void rowValuesChanged(int row);

 private:
  friend class Field;

  // Brackets a change of visible rows: views hear "about to change" before and "changed" after, once
  // for nested changes, and nothing while controls are disabled (they get one reset when enabled).
  class ChangeNotice {
   public:
    explicit ChangeNotice(ClientDataSet* ds) : ds_(ds) {
      if (ds_->noticeDepth_++ == 0) ds_->notifyAboutToChange();
    }
    ~ChangeNotice() {
      if (--ds_->noticeDepth_ == 0) ds_->notifyChanged();
    }
    ChangeNotice(const ChangeNotice&) = delete;
    ChangeNotice& operator=(const ChangeNotice&) = delete;

   private:
    ClientDataSet* ds_;
  };

  void requireActive() const;
  void requireEditing() const;
  void checkBrowseMode();  // posts a pending edit before the cursor moves
  void adopt(DataSetContent&& content);
  void resolveIndex(const QString& names, const FieldDefs& fields, std::vector<int>& indexFields,
                    std::vector<bool>& descending) const;
  void resetStorage();
  void rebuildView();
  void bindFilter();
  bool passesFilter(const DataSetRecord& record) const;
  bool lessInOrder(int a, int b) const;
  void placeInView(int storageIndex, bool wasVisible);
  int viewPosition(int storageIndex) const;
  DataSetRecord* currentRecord();
  const DataSetRecord* currentRecord() const;
  const QVariant& currentValue(int field) const;
  void setCursor(int pos);
  void notifyAboutToChange();
  void notifyChanged();
  void notifyRow(int row);
  [[noreturn]] void fail(const QString& message) const;
  bool matchesKey(const DataSetRecord& record, const std::vector<int>& fields, const QVariantList& values,
                  LocateOptions options) const;
  std::vector<int> resolveFieldList(const QString& names) const;

  FieldDefs defs_;     // definitions for createDataSet
  FieldDefs fields_;   // fields of the open set
  std::vector<DataSetRecord> records_;
  std::vector<int> view_;  // storage indexes of visible records, in order
  QList<QPair<QString, QString>> params_;

  State state_ = State::Inactive;
  int pos_ = 0;
  bool eof_ = true;
  bool bof_ = true;
  std::vector<QVariant> buffer_;  // edit buffer (Edit/Insert)
  int posBeforeInsert_ = 0;
  quint32 nextId_ = 1;
  bool logChanges_ = true;

  QString filterText_;
  std::shared_ptr<FilterNode> filterTree_;
  std::unique_ptr<CompiledFilter> compiledFilter_;
  bool filtered_ = false;
  FilterOptions filterOptions_;

  QString indexText_;
  std::vector<int> indexFields_;
  std::vector<bool> indexDescending_;

  int disabled_ = 0;
  bool pendingReset_ = false;
  int noticeDepth_ = 0;
};
