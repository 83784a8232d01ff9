import { pictureUrl } from "./api.js";
import { saveMenu, t, upload } from "./app.js";
import { dropTarget, el } from "./dom.js";
import * as menus from "./menu.js";

// The field a refusal's JSON path points at ("$[1].menuItems[0].price" -> "price";
// "...menuItemsPairs[0]" -> "menuItemsPairs"), and the words to show beside it.
function fieldOf(path) {
  const found = /\.([A-Za-z]+)(\[\d+\])?$/.exec(path);
  return found ? found[1] : "";
}

function messageFor(field, serverMessage) {
  if (field === "name" && serverMessage.includes("used by another")) {
    return t("nameTaken");
  }
  const keys = { price: "badPrice", cookingTime: "badCookingTime",
                 apperanceFrequency: "badFrequency", name: "badName",
                 menuItemsPairs: "badPairs", image: "badPicture" };
  return keys[field] ? t(keys[field]) : serverMessage;
}

function field(key, label, input) {
  input.id = "field-" + key;
  return el("div", { class: "field" },
            el("label", { for: input.id, text: label }),
            input,
            el("p", { class: "field-error", id: "error-" + key, role: "alert" }));
}

function showRefusal(form, refusal) {
  for (const error of form.querySelectorAll(".field-error")) {
    error.textContent = "";
  }
  const key = fieldOf(refusal.path);
  const target = form.querySelector("#error-" + key) ?? form.querySelector("#error-form");
  target.textContent = messageFor(key, refusal.message);
  form.querySelector("#field-" + key)?.focus();
}

// The picture of a category or meal: dropped on the zone or chosen, uploaded at once, shown
// as the game will show it. `holder.image` takes the name the back office gave it.
function pictureField(holder) {
  const preview = el("img", { class: "picture-preview", alt: "", hidden: !holder.image });
  const showPicture = () => {
    preview.hidden = !holder.image;
    if (holder.image) {
      preview.src = pictureUrl(holder.image, 300);
    }
  };
  const error = el("p", { class: "field-error", id: "error-image", role: "alert" });
  const status = el("span", { class: "hint" });
  const send = async (file) => {
    if (!file) {
      return;
    }
    error.textContent = "";
    status.textContent = t("uploading");
    const result = await upload(file);
    status.textContent = "";
    if (result.fileName) {
      holder.image = result.fileName;
      showPicture();
    } else if (result.error) {
      error.textContent = result.error;
    }
  };
  const chooser = el("input", { type: "file", id: "field-image", accept: "image/png,image/jpeg",
                                class: "file-input",
                                onchange: (event) => send(event.target.files[0]) });
  const zone = el("div", { class: "drop-zone", id: "drop-zone" },
                  preview,
                  el("span", { text: t("dropPicture") }),
                  el("label", { class: "secondary button-like", for: "field-image",
                                text: t("chooseFile") }),
                  chooser, status);
  dropTarget(zone, () => true, (event) => send(event.dataTransfer.files[0]));
  const remove = el("button", { type: "button", class: "link", text: t("removePicture"),
                                onclick: () => { holder.image = ""; showPicture(); } });
  showPicture();
  return el("div", { class: "field" }, el("span", { class: "label", text: t("picture") }), zone,
            remove, error);
}

function formShell(id, title, fields, onSave, close) {
  const form = el("form", { class: "card form", id },
                  el("h2", { text: title }),
                  fields,
                  el("p", { class: "field-error", id: "error-form", role: "alert" }),
                  el("div", { class: "form-buttons" },
                     el("button", { type: "submit", class: "primary", id: "save", text: t("save") }),
                     el("button", { type: "button", class: "secondary", text: t("cancel"),
                                    onclick: close })));
  form.addEventListener("submit", async (event) => {
    event.preventDefault();
    const result = await saveMenu(onSave());
    if (!result.saved && result.path !== undefined) {
      showRefusal(form, result);
    }
  });
  return form;
}

export function categoryForm(state, category, close) {
  const name = el("input", { value: category.name, maxlength: 200, required: true });
  const frequency = el("input", { value: category.apperanceFrequency, inputmode: "decimal" });
  const fields = [
    field("name", t("name"), name),
    field("apperanceFrequency", t("frequency"), frequency),
    pictureField(category),
  ];
  const onSave = () => {
    const changed = { ...category, name: name.value,
                      apperanceFrequency: menus.typedNumber(frequency.value) };
    const menu = menus.copy(state.menu);
    const position = menu.findIndex((other) => other.id === category.id);
    if (position < 0) {
      menu.push(changed);
    } else {
      menu[position] = changed;
    }
    return menu;
  };
  return formShell("category-form", category.name, fields, onSave, close);
}

export function mealForm(state, editing, close) {
  const meal = editing.item;
  const name = el("input", { value: meal.name, maxlength: 200, required: true });
  const price = el("input", { value: meal.price, inputmode: "decimal" });
  const cookingTime = el("input", { value: meal.cookingTime, inputmode: "decimal" });
  const chosen = new Set(meal.menuItemsPairs.map((pair) => pair.id));
  const others = menus.allMeals(state.menu).filter((other) => other.id !== meal.id);
  const pairs = el("fieldset", { class: "pairs-choice", id: "field-menuItemsPairs" },
                   el("legend", { text: t("pairs") }),
                   others.map((other) => {
                     const box = el("input", { type: "checkbox", value: other.id,
                                               checked: chosen.has(other.id) });
                     return el("label", { class: "pair" }, box,
                               ` ${other.name} · ${menus.formatPrice(other.price)}`);
                   }));
  const fields = [
    field("name", t("name"), name),
    field("price", t("price"), price),
    field("cookingTime", t("cookingTime"), cookingTime),
    pictureField(meal),
    pairs,
    el("p", { class: "field-error", id: "error-menuItemsPairs", role: "alert" }),
  ];
  const onSave = () => {
    const pairIds = [...pairs.querySelectorAll("input:checked")].map((box) => Number(box.value));
    const changed = {
      ...meal,
      name: name.value,
      price: menus.typedNumber(price.value),
      cookingTime: menus.typedNumber(cookingTime.value),
      menuItemsPairs: pairIds.map((id) => ({ id })),
    };
    const menu = menus.copy(state.menu);
    const category = menu.find((other) => other.id === editing.categoryId);
    const position = category.menuItems.findIndex((other) => other.id === meal.id);
    if (position < 0) {
      category.menuItems.push(changed);
    } else {
      category.menuItems[position] = changed;
    }
    return menu;
  };
  return formShell("meal-form", meal.name, fields, onSave, close);
}
