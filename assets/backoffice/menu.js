// The draft menu in the GetMenu format, and the changes the pages make to it. Each change
// answers a new menu; the old one stays as it was until the back office has taken the new.

export const copy = (menu) => structuredClone(menu);

export function allMeals(menu) {
  return menu.flatMap((category) => category.menuItems);
}

export function nextCategoryId(menu) {
  return Math.max(0, ...menu.map((category) => category.id)) + 1;
}

export function nextMealId(menu) {
  return Math.max(0, ...allMeals(menu).map((meal) => meal.id)) + 1;
}

export function newCategory(menu, name) {
  return {
    id: nextCategoryId(menu),
    name,
    image: "",
    index: Math.max(0, ...menu.map((category) => category.index)) + 1,
    apperanceFrequency: 1,
    menuItems: [],
  };
}

export function newMeal(menu, name) {
  return { id: nextMealId(menu), name, image: "", price: 0, cookingTime: 60, menuItemsPairs: [] };
}

export function moved(list, from, to) {
  const result = [...list];
  const [item] = result.splice(from, 1);
  result.splice(to, 0, item);
  return result;
}

export function withCategories(menu, categories) {
  return categories.map((category, position) => ({ ...category, index: position }));
}

// Pairs name meals by id; a deleted meal leaves no pair pointing at it.
export function withoutMeals(menu, ids) {
  return menu.map((category) => ({
    ...category,
    menuItems: category.menuItems
      .filter((meal) => !ids.has(meal.id))
      .map((meal) => ({
        ...meal,
        menuItemsPairs: meal.menuItemsPairs.filter((pair) => !ids.has(pair.id)),
      })),
  }));
}

// A price or time as typed: a number when it reads as one (a decimal comma too), else the
// text itself, which the back office refuses with its reason.
export function typedNumber(text) {
  const trimmed = text.trim().replace(",", ".");
  const value = Number(trimmed);
  return trimmed !== "" && Number.isFinite(value) ? value : text;
}

export function formatPrice(price) {
  return typeof price === "number" ? price.toFixed(2) : String(price);
}
