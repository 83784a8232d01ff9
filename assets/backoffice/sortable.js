import { dropTarget, el } from "./dom.js";

// Rows in their order, reordered by dragging a row onto another (mouse) or by the arrow
// buttons (touch screens and keyboards, where dragging is not at hand). `reorder(from, to)`
// gets the positions.
export function sortableList(rows, reorder, t, kind = "categories") {
  let dragged = null;
  const list = el("ol", { class: "rows " + kind });
  rows.forEach((row, position) => {
    const item = el("li", { class: "row columns " + kind, draggable: "true", "data-key": row.key },
                    el("span", { class: "handle", "aria-hidden": "true", text: "⠿" }),
                    el("span", { class: "moves" },
                       el("button", { class: "icon", title: t("moveUp"), "aria-label": t("moveUp"),
                                      disabled: position === 0,
                                      onclick: () => reorder(position, position - 1), text: "↑" }),
                       el("button", { class: "icon", title: t("moveDown"),
                                      "aria-label": t("moveDown"),
                                      disabled: position === rows.length - 1,
                                      onclick: () => reorder(position, position + 1), text: "↓" })),
                    row.cells,
                    el("span", { class: "actions" },
                       row.open ? el("button", { class: "secondary open", text: t("meals"),
                                                 onclick: row.open }) : null,
                       el("button", { class: "secondary edit", text: t("edit"), onclick: row.edit }),
                       el("button", { class: "danger-button delete", text: t("delete"),
                                      onclick: row.remove })));
    item.addEventListener("dragstart", (event) => {
      dragged = position;
      event.dataTransfer.effectAllowed = "move";
      event.dataTransfer.setData("text/plain", String(row.key));
      item.classList.add("dragging");
    });
    item.addEventListener("dragend", () => item.classList.remove("dragging"));
    dropTarget(item, () => dragged !== null, () => {
      if (dragged !== null && dragged !== position) {
        reorder(dragged, position);
      }
      dragged = null;
    });
    list.append(item);
  });
  return list;
}
