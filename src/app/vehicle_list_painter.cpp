#include "app/screen_painters.h"
#include "economy/build.h"
#include "economy/resource.h"
#include "platform/localization.h"
#include "routes/harvest.h"
#include "routes/route_controller.h"

namespace quorvale::app {

void PaintVehicleList(PaintContext& paint, const SceneView& scene, SceneActions& actions, const ScreenFrame& frame) {
  if (!scene.VehicleListOpen()) {
    return;
  }
  paint.TakeEveryTap();
  Dim("##vehiclelistdim");
  BeginCentred("##vehiclelist", VEHICLE_LIST_WIDTH * frame.scale);
  Heading(paint.Text("VehicleList/Title", "Vehicles and routes"));
  // Each of the player's vehicles with the route it drives, or free.
  paint.BeginBody("##vehiclelistbody", 1);
  const platform::Localization& terms = paint.Localization();
  const std::string free = paint.Text("VehicleList/Free", "free");
  for (const auto& harvest : scene.Routes().GetHarvests()) {
    std::string line = terms.Get(harvest->Title()) + " " + std::to_string(harvest->Tier()) + ": ";
    if (harvest->FromBuild() != nullptr && harvest->ToBuild() != nullptr && harvest->Resource() != nullptr) {
      line += terms.Get(harvest->Resource()->Title()) + ", " + terms.Get(harvest->FromBuild()->Title()) + " > " +
              terms.Get(harvest->ToBuild()->Title());
    } else {
      line += free;
    }
    ImGui::PushTextWrapPos(0.0F);
    ImGui::TextUnformatted(line.c_str());
    ImGui::PopTextWrapPos();
  }
  paint.EndBody("##vehiclelistbody");
  const bool close = paint.Button(paint.Text("Settings/Close", "Close"), V(-1.0F, 0.0F), "vehiclelist:close");
  ImGui::End();
  if (close) {
    actions.CloseVehicleList();
  }
}

}  // namespace quorvale::app
