#pragma once

#include "app/common/mixin/error_handling_mixin.h"
#include "app/data/models/coloring_model.h"
#include "state/controller.h"
#include "state/observable.h"
#include "state/observable_list.h"

#include <memory>
#include <string>

namespace crayonia {

// A controller that loads a list of catalogue records.
class CatalogueController : public state::Controller, public ErrorHandlingMixin {
 public:
  const std::string endpoint;
  std::shared_ptr<net::HttpClient> httpClient;
  state::ObservableList<ColoringImage> images;
  state::Observable<bool> isLoading{false};
  // True when the last first load found no connection or could not reach the catalogue; the
  // screen then offers to try again instead of staying empty.
  state::Observable<bool> unreachable{false};

  // Loads the list again from its start, unless a first load is running.
  virtual void retry() = 0;

 protected:
  explicit CatalogueController(std::string endpoint);

  // A late failure of a closed screen's request would put a notice over whatever is shown now.
  bool tellsTheUser() const override { return !isClosed(); }

  // Decodes each element of `list` and appends it at once, in order; a bad element ends the
  // loop with RecordError, leaving the ones before it in the list.
  void appendRecords(const nlohmann::json& list);
  // The member `key` of `body`, which must be an array.
  static const nlohmann::json& listMember(const nlohmann::json& body, const char* key);
};

}  // namespace crayonia
